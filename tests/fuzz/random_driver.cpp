// Runs a fuzz target on seeded random inputs where libFuzzer is not at hand:
//   <program> [runs] [seed]
// Inputs mix random bytes with pieces that dates and numbers are made of, so
// that the readers get past their first checks.
#include "fuzz/fuzz_target.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Each piece is appended whole, so digits, separators, month names and exponent markers reach the
// readers side by side rather than by chance. "." is listed twice, which doubles its odds of being
// drawn.
constexpr std::array<const char*, 28> kPieces = {"1",
                                                 "12",
                                                 "31",
                                                 "2003",
                                                 "99",
                                                 "0",
                                                 "-",
                                                 "/",
                                                 ".",
                                                 " ",
                                                 ",",
                                                 ":",
                                                 "Jan",
                                                 "feb",
                                                 "Dec",
                                                 "+",
                                                 "e",
                                                 "E308",
                                                 "1e",
                                                 "9999",
                                                 "1.5",
                                                 "-0",
                                                 "\t",
                                                 "\xC3\xA9",
                                                 "\xE2\x80\x8F",
                                                 "\xF0\x9F\x9B\xA9",
                                                 "00000000000000000000000",
                                                 "."};

// Builds one input: a first byte that textOf reduces modulo 3 to choose the decoding, then 0 to 12
// parts. Each part has one chance in four of being 1 to 8 random bytes and is otherwise one of
// kPieces. With zero parts the input is the lone first byte, which textOf turns into empty text.
std::string input(std::mt19937& random)
{
    std::string bytes(1, static_cast<char>(random() % 3)); // how the bytes are read
    const int parts = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < parts; ++i) {
        if (random() % 4 == 0) {
            const int n = std::uniform_int_distribution<int>(1, 8)(random);
            for (int k = 0; k < n; ++k)
                bytes.push_back(static_cast<char>(random() & 0xff));
        } else {
            bytes += kPieces[random() % kPieces.size()];
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // std::atol gives 0 for text that is not a number, and then no input runs at all. A negative
    // seed wraps to a large unsigned value.
    const long runs = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 8060;
    // The same seed always yields the same sequence of inputs, so the seed printed at the end is
    // enough to repeat a run.
    std::mt19937 random(seed);
    for (long i = 0; i < runs; ++i) {
        const std::string bytes = input(random);
        // A broken promise traps inside the target, so the program reaches the line below only
        // when every input passed.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%ld inputs, seed %u: no fault\n", runs, seed);
    return 0;
}

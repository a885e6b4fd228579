#pragma once

#include <cstddef>
#include <cstdint>

// The entry point of a fuzz target, as libFuzzer calls it; the seeded random
// driver calls it the same way where libFuzzer is not available.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

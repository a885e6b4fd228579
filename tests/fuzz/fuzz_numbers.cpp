// Number reading: any text, no crash, no undefined behaviour, and the promises
// the rest of the programs build on.
#include "core/platform/numbers.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace formdesk;
    const QString text = fuzz::textOf(data, size);
    const double value = numericValue(text);
    FUZZ_REQUIRE(!std::isnan(value));
    // Rounding and formatting take any value, however large.
    roundHalfEven(value);
    const QString spelled = numberTextWithSignPlace(value);
    FUZZ_REQUIRE(!spelled.isEmpty());
    if (std::isfinite(value)) {
        const QString oneDecimal = formatOneDecimal(value);
        FUZZ_REQUIRE(readsAsNumber(oneDecimal));
    }
    if (readsAsNumber(text))
        FUZZ_REQUIRE(std::isfinite(value) || std::isinf(value));
    return 0;
}

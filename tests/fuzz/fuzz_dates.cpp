// Date reading: any text, no crash, no undefined behaviour, and the promises
// the rest of the programs build on.
#include "core/platform/dates.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace formdesk;
    const QString text = fuzz::textOf(data, size);
    const QDate today = fuzz::fuzzToday();
    const std::optional<QDate> date = readDate(text, today);
    FUZZ_REQUIRE(readsAsDate(text, today) == date.has_value());
    const std::optional<QString> reformatted = reformatDate(text, today);
    FUZZ_REQUIRE(reformatted.has_value() == date.has_value());
    if (date) {
        FUZZ_REQUIRE(date->isValid());
        // What a date box stores reads back as the same date.
        FUZZ_REQUIRE(*reformatted == formatDate(*date));
        FUZZ_REQUIRE(readDate(*reformatted, today) == date);
    }
    return 0;
}

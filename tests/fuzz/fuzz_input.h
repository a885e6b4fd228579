#pragma once

#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace formdesk::fuzz {

// The input as the text a user could have typed: the first byte picks how the
// bytes are read (UTF-8, Latin-1 or UTF-16), the rest are the text.
inline QString textOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    switch (data[0] % 3) {
    case 0: return QString::fromUtf8(bytes, length);
    case 1: return QString::fromLatin1(bytes, length);
    default: {
        // Copied, not cast: the bytes need not be aligned for 16-bit units.
        QString text(length / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, static_cast<std::size_t>(length / 2) * 2);
        return text;
    }
    }
}

// A fixed today, so that a failure repeats.
inline QDate fuzzToday()
{
    return QDate(2026, 12, 12);
}

// Stops the run at the first broken promise, where a sanitizer or libFuzzer
// reports it with the input.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition))                                                                          \
            __builtin_trap();                                                                      \
    } while (false)

} // namespace formdesk::fuzz

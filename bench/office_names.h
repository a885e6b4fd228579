/*
 * Builds reproducible fake applicant names and social security numbers from one Mersenne Twister,
 * seeded at construction. Every choice of length, parts, case and digits draws from that one
 * stream. next() sets a wished length, asks candidate() for names until one fits, then sometimes
 * changes the case. Callers of pick() or random() advance the same stream, so the order of calls
 * decides which names come out.
 */
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <random>

namespace formdesk::bench {

// Names as an office enters them: mostly "Lastname, Firstname M", some with
// a double last name or a spelled-out middle name, some in capitals or lower
// case; many names come more than once. The same seed gives the same names.
class NameMaker {
public:
    static constexpr int kShortestName = 10;
    static constexpr int kLongestName = 40;

    explicit NameMaker(unsigned seed) : random_(seed) {}

    QString next()
    {
        const int wanted = pick(kShortestName, kLongestName);
        QString name;
        // Up to twenty tries for a fitting name. If none fits, the last try is kept: truncate caps
        // it at forty, but it can stay below ten (e.g. "Lee, Mary" has 9 characters).
        for (int attempt = 0; attempt < 20; ++attempt) {
            name = candidate(wanted);
            if (name.size() >= kShortestName && name.size() <= kLongestName)
                break;
        }
        name.truncate(kLongestName);
        // Picks 0 and 1 of 0..19 make one name in twenty all capitals and one in twenty all lower
        // case.
        switch (pick(0, 19)) {
        case 0: return name.toUpper();
        case 1: return name.toLower();
        default: return name;
        }
    }

    QString ssn()
    {
        // Groups of 3, 2 and 4 zero-padded digits. Each range starts at 1, so no group is all
        // zeros. Picks 7, 5 and 42 give "007-05-0042".
        return QStringLiteral("%1-%2-%3")
            .arg(pick(1, 899), 3, 10, QLatin1Char('0'))
            .arg(pick(1, 99), 2, 10, QLatin1Char('0'))
            .arg(pick(1, 9999), 4, 10, QLatin1Char('0'));
    }

    // Inclusive at both ends; each call builds a fresh distribution over the shared engine.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    std::mt19937& random() { return random_; }

private:
    // A name near `wanted` characters: longer wishes get longer parts.
    QString candidate(int wanted)
    {
        QString last = one(kLastNames);
        // A wish above 26 characters always gets a hyphenated double last name, and a shorter wish
        // gets one in ten times. Both halves may be the same name.
        if (wanted > 26 || pick(0, 9) == 0)
            last += QLatin1Char('-') + one(kLastNames);
        QString first = one(kFirstNames);
        // The comma, the space and " X" add four characters. Smith and Mary give 13, so a wish of
        // at least 19 gets a spelled-out middle name, which may overshoot and be retried.
        const int withInitial = static_cast<int>(last.size() + first.size()) + 4;
        if (withInitial + 6 <= wanted)
            return QStringLiteral("%1, %2 %3").arg(last, first, one(kFirstNames));
        if (pick(0, 7) == 0)
            return QStringLiteral("%1, %2").arg(last, first);
        return QStringLiteral("%1, %2 %3")
            .arg(last, first, QChar(QLatin1Char(static_cast<char>('A' + pick(0, 25)))));
    }

    template <size_t N> QString one(const std::array<const char*, N>& names)
    {
        return QString::fromLatin1(names[static_cast<size_t>(pick(0, static_cast<int>(N) - 1))]);
    }

    static constexpr std::array<const char*, 48> kLastNames{
        "Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",      "Miller",
        "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez",    "Wilson",
        "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",  "Martin",      "Lee",
        "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",  "Clark",       "Ramirez",
        "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",    "King",        "Wright",
        "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",   "Green",       "Adams",
        "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell", "Christiansen"};
    static constexpr std::array<const char*, 40> kFirstNames{
        "James",  "Mary",    "Robert",    "Patricia", "John",      "Jennifer", "Michael",
        "Linda",  "David",   "Elizabeth", "William",  "Barbara",   "Richard",  "Susan",
        "Joseph", "Jessica", "Thomas",    "Sarah",    "Charles",   "Karen",    "Christopher",
        "Lisa",   "Daniel",  "Nancy",     "Matthew",  "Betty",     "Anthony",  "Margaret",
        "Mark",   "Sandra",  "Donald",    "Ashley",   "Steven",    "Kimberly", "Paul",
        "Emily",  "Andrew",  "Donna",     "Joshua",   "Alexandria"};

    std::mt19937 random_;
};

} // namespace formdesk::bench

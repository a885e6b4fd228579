#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace formdesk {

// The advice a form gives before it goes out: what would make the FAA return
// the paper. Each rule names the boxes it reads; the checker (core/checks)
// evaluates them on the texts of the boxes and never decides anything for the
// examiner.

// The youngest an applicant may be for a certificate named in the privileges.
struct AgeMinimum {
    QString certificate;          // as the finding names it: "student pilot"
    QStringList words;            // whole words in the privileges box that name it
    int years = 0;                // the minimum age
    int gliderOrBalloonYears = 0; // with only glider or balloon ratings; 0: as `years`
    int restrictedYears = 0;      // with restricted privileges shown; 0: no such case
    QStringList restrictedWords;  // words of the ratings or limitations that show them
    QString section;              // "61.83"
};

struct CheckRule {
    enum class Kind {
        // boxes: date of birth, date of issuance, privileges, ratings, limitations
        MinimumAge,
        // boxes: date of birth, date of issuance
        BirthDateBeforeIssuance,
        // boxes: the date; only for a form that is new or edited since shown
        DateIsToday,
        // boxes: date the designation expires, date of issuance
        DesignationCurrent,
        // boxes: privileges, ratings, limitations
        CommercialPassengerLimitation,
        // boxes: each that must not be empty
        BoxesFilled,
    };
    Kind kind = Kind::BoxesFilled;
    std::vector<int> boxes;
    QString subject; // what the boxes hold, as a finding names it
    QString section; // the rule of 14 CFR it rests on, when there is one
};

struct FormChecks {
    std::vector<CheckRule> rules;
    std::vector<AgeMinimum> ages;
    // How a finding names each box: as the paper does (the definition's
    // paper names), never by its index.
    std::map<int, QString> boxNames;
};

} // namespace formdesk

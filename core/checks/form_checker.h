#pragma once

#include "core/definition/form_checks.h"

#include <QDate>
#include <QString>
#include <vector>

namespace formdesk {

// One thing that may make the FAA return the paper.
struct Finding {
    QString text;           // one short line naming the boxes and the rule
    QString help;           // why, and any convention of this program behind it
    std::vector<int> boxes; // the boxes to mark on the sheet
};

// What the checks read of the form on the screen.
struct CheckedForm {
    std::vector<QString> boxes; // the text of each entry box, by box index
    QDate today;
    bool newOrEdited = false; // new, or edited since it was shown
};

// The findings of every rule, in the order of the rules. Dates are read as
// everywhere else in the programs; a box that is empty or not a date gives no
// finding of an age or a date (the rule of empty boxes names it).
std::vector<Finding> checkForm(const FormChecks& checks, const CheckedForm& form);

// Age in whole years on `day`: a birthday counts as reached on its day, and
// 29 February as reached on 1 March in years without it.
int ageOn(const QDate& birth, const QDate& day);

} // namespace formdesk

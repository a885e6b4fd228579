#pragma once

#include <QString>

#include <optional>

namespace formdesk {
struct FormDefinition;
class Sheet;
} // namespace formdesk

namespace formdesk::test {

// What a form that can be saved holds beyond the fixed values every such
// form gets (a certificate number, a date of birth, "v<box>" elsewhere).
struct SaveableForm {
    QString name = QStringLiteral("Smith, Anna");
    QString street = QStringLiteral("12 Elm St");
    QString town = QStringLiteral("Dayton OH 45402");
    // The certificate's ratings or the notice's reasons (box 13); without
    // one, two lines of ratings or "v13".
    std::optional<QString> ratingsOrReasons = {};
    QString examiner = QStringLiteral("J. Doe");
    // The date of the test (MM-dd-yyyy), which the log row takes; empty
    // leaves the box as the new form has it.
    QString examDate = {};
};

// Fills every box the form of `form` needs for a save.
void fillSaveableForm(const FormDefinition& form, Sheet& sheet, const SaveableForm& values = {});

} // namespace formdesk::test

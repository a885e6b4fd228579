#pragma once

#include "core/checks/form_checker.h"

#include <QObject>
#include <functional>

class QAction;

namespace formdesk {

class Clock;
class MessageBoxes;
class Sheet;
struct FormDefinition;

// The form's checks in the window: the command Check Form, which lists what
// may make the FAA return the paper and marks the boxes it names, and the
// setting Check Before Printing, kept per user, with which Print and Export
// as PDF ask first when there is something to tell. Nothing is decided for
// the examiner.
class FormAdvice : public QObject {
    Q_OBJECT
public:
    struct Services {
        const Clock& clock;
        MessageBoxes& messages;
        // A new form, or one edited since it was shown.
        std::function<bool()> newOrEdited;
    };

    FormAdvice(const FormDefinition& form, Sheet& sheet, Services services, QObject* parent);

    // Check Form: the findings in a message, their boxes marked.
    void checkForm();

    // Before Print or Export as PDF: with the setting on and something to
    // tell, marks the boxes and asks whether to print anyway. True when the
    // command goes on.
    bool mayPrint();

    // The setting Check Before Printing, kept in the user's settings.
    bool checksBeforePrinting() const;
    void setChecksBeforePrinting(bool on);
    // The menu item shows the setting and changes it.
    void followSetting(QAction& item);

private:
    std::vector<Finding> findings() const;
    void markBoxes(const std::vector<Finding>& findings);

    const FormDefinition& form_;
    Sheet& sheet_;
    Services services_;
};

} // namespace formdesk

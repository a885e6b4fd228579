#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace formdesk::test {

// The parts of a window found by their object names, as a user or a screen
// reader finds controls by name. A missing part is a broken test or run, not
// a finding: it throws, naming the part.
template <typename Part> Part& partOf(const QObject& window, const char* name)
{
    Part* part = window.findChild<Part*>(QString::fromLatin1(name));
    if (!part)
        throw std::runtime_error(std::string("no part named ") + name);
    return *part;
}

// Runs the menu command of that object name (`Save`, `NextForm`) and handles
// the events it left.
void runCommand(const QObject& window, const char* name);

// Handles events until the certificate list that the last load started to
// read is in the picker (it is read on a thread of its own). Throws when it
// does not come within half a minute.
void waitForTheList(const QObject& window);
// Handles events until the check of the forms file behind the window has
// ended and what it found is dealt with. Throws when it does not end within
// half a minute.
void waitForTheWholeFileCheck(const QObject& window);

// Clicks the button of that object name with the mouse and handles the
// events it left.
void clickButton(const QObject& window, const char* name);

// The Save command and then the details panel's Save button, as a user saves
// a form.
void saveForm(const QObject& window);

// The text of a box of the details panel (`Text3_<box>`): a line, or else a
// block of lines.
QString detailsText(const QObject& window, int box);
void setDetailsText(const QObject& window, int box, const QString& text);

} // namespace formdesk::test

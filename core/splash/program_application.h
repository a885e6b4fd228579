#pragma once

#include <QApplication>
#include <QString>
#include <functional>

namespace formdesk {

class MessageBoxes;

// The application object of both programs. A command whose failure no one
// caught would end the program with everything typed in the boxes; the
// failure is told instead, and the program goes on.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);

    // Where an escaped failure is told, under the program's name; until
    // then it is written to the standard error.
    void tellEscapedFailuresIn(MessageBoxes& messages) { messages_ = &messages; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxes* messages_ = nullptr;
};

// Delivers an event through `deliver`; a failure that leaves it is told in
// `messages` (or on the standard error without them) with `title`, and the
// event counts as not handled.
bool deliverTellingFailures(const std::function<bool()>& deliver, MessageBoxes* messages,
                            const QString& title);

// The text a failure that escaped a command is told with.
QString escapedFailureText(const QString& what);

} // namespace formdesk

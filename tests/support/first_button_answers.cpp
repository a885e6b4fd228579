#include "support/first_button_answers.h"

#include <cstdio>

namespace formdesk::test {

void FirstButtonAnswers::keep(const QString& text, const QString& title)
{
    texts_ << text;
    if (telling_ == Telling::OnStandardError) {
        ++told_;
        // One line for each message, so that a reader of the output finds it whole.
        const QString line = QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "));
        std::fprintf(stderr, "message: %s | %s\n", qPrintable(title), qPrintable(line));
        std::fflush(stderr);
    }
}

// A choice that cannot be left (the data folder's Retry first) would be
// asked again without end: its last button, the one that ends, answers it.
int FirstButtonAnswers::choose(const QString& text, const QString& title,
                               const QStringList& buttons, Icon)
{
    keep(text, title);
    return static_cast<int>(buttons.size()) - 1;
}

int FirstButtonAnswers::chooseOrLeave(const QString& text, const QString& title, const QStringList&,
                                      Icon)
{
    keep(text, title);
    return 0;
}

Answer FirstButtonAnswers::ask(const QString& text, const QString& title, Buttons buttons, Icon)
{
    keep(text, title);
    const bool yesFirst = buttons == Buttons::YesNo || buttons == Buttons::RepairNowNotNow;
    return yesFirst ? Answer::Yes : Answer::Ok;
}

} // namespace formdesk::test

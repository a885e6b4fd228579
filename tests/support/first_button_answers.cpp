#include "support/first_button_answers.h"

#include <cstdio>

namespace formdesk::test {

Answer FirstButtonAnswers::ask(const QString& text, const QString& title, Buttons buttons, Icon)
{
    texts_ << text;
    if (telling_ == Telling::OnStandardError) {
        ++told_;
        std::fprintf(stderr, "message: %s | %s\n", qPrintable(title), qPrintable(text));
        std::fflush(stderr);
    }
    const bool yesFirst = buttons == Buttons::YesNo || buttons == Buttons::RepairNowNotNow;
    return yesFirst ? Answer::Yes : Answer::Ok;
}

} // namespace formdesk::test

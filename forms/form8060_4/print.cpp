// How Form 8060-4 prints: the front with its entries, then the back side on
// the same sheet once the user has put it back into the printer.
#include "forms/definition/builders.h"

namespace formdesk::defs {

PrintDef print8060_4()
{
    PrintDef print;
    print.singleLineBox = 1;
    // The blanks widen the message box so that its long title shows whole.
    print.beforeBack = PrintQuestion{
        QStringLiteral("Press OK to start printing back or Cancel to abort") + QString(32, u' '),
        QStringLiteral("After front side of form finishes printing, re-insert form")};
    return print;
}

} // namespace formdesk::defs

// How Form 8060-5 prints: one side, on salmon-coloured paper.
#include "forms/definition/builders.h"

namespace formdesk::defs {

PrintDef print8060_5()
{
    PrintDef print;
    print.singleLineBox = 1;
    print.beforeFront = PrintQuestion{QStringLiteral("Press OK to continue"),
                                      QStringLiteral("Place salmon colored paper in printer")};
    return print;
}

} // namespace formdesk::defs

/*
 * Gives tests one call that pins the program's font substitutions.
 */
#pragma once

#include "core/platform/fonts.h"

namespace formdesk::test {

inline void pinFonts()
{
    formdesk::pinFontSubstitutions();
}

} // namespace formdesk::test

#pragma once

#include "core/definition/form_definition.h"
#include "core/platform/colors.h"

#include <map>

// Small helpers that keep the form definitions readable as tables.
namespace formdesk::defs {

inline PaperArea area(int x1, int x2, int y1, int y2, const QString& caption)
{
    return {QRect(QPoint(x1, y1), QPoint(x2, y2)), caption};
}
// A place and size in twips, as the definitions keep them.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {left, top, width, height};
}

inline EnterStep stay()
{
    return {EnterStep::Kind::Stay, -1, false};
}
inline EnterStep newLine()
{
    return {EnterStep::Kind::NewLine, -1, false};
}
inline EnterStep toBox(int box)
{
    return {EnterStep::Kind::Box, box, false};
}
inline EnterStep dateThenBox(int box)
{
    return {EnterStep::Kind::Box, box, true};
}
inline EnterStep toCheckBox(int which)
{
    return {EnterStep::Kind::CheckBox, which, false};
}
inline EnterStep dateThenPicker()
{
    return {EnterStep::Kind::Picker, -1, true};
}
inline EnterStep toPicker()
{
    return {EnterStep::Kind::Picker, -1, false};
}

inline constexpr ViewCorner LT{HorizontalEnd::Left, VerticalEnd::Top};
inline constexpr ViewCorner RT{HorizontalEnd::Right, VerticalEnd::Top};
inline constexpr ViewCorner LB{HorizontalEnd::Left, VerticalEnd::Bottom};
inline constexpr ViewCorner RB{HorizontalEnd::Right, VerticalEnd::Bottom};

inline WidthRule fixed(int twips)
{
    return {WidthRule::Kind::Fixed, twips, -1};
}
inline WidthRule sheetMinusLeft(int twips)
{
    return {WidthRule::Kind::SheetMinusLeft, twips, -1};
}
inline WidthRule sheetMinusLeftMargin()
{
    return {WidthRule::Kind::SheetMinusLeftMargin, 0, -1};
}
inline WidthRule leftOfMinusLeft(int other, int twips)
{
    return {WidthRule::Kind::LeftOfOtherMinusLeft, twips, other};
}
inline WidthRule widthOfMinus(int other, int twips)
{
    return {WidthRule::Kind::WidthOfOtherMinus, twips, other};
}
inline WidthRule widthOfDividedBy(int other, int divisor)
{
    return {WidthRule::Kind::WidthOfOtherDividedBy, divisor, other};
}

inline ApplicationColumn appText(const char* column)
{
    return {ApplicationTable::AppText, QString::fromLatin1(column)};
}
inline ApplicationColumn appText2(const char* column)
{
    return {ApplicationTable::AppText2, QString::fromLatin1(column)};
}

// What a box left empty stores.
enum class EmptyStores { OneBlank, Nothing };
// Whether a box shows its border on the sheet.
enum class Border { Yes, No };

// One row of a form's box table; the rarer properties are set afterwards.
struct BoxRow {
    int index;
    QString column;
    int storedLength;
    EmptyStores emptyStores;
    SaveNeed saveNeed;
    EnterStep enter;
    ViewCorner viewCorner;
    QString adjustmentLabel;
    PaperArea area;
    QRect builtIn;
    Border border;
    int maxLength;
    WidthRule width;
};

inline EntryBoxDef makeBox(const BoxRow& r)
{
    EntryBoxDef b;
    b.index = r.index;
    b.column = r.column;
    b.storedLength = r.storedLength;
    b.blankIfEmpty = r.emptyStores == EmptyStores::OneBlank;
    b.saveNeed = r.saveNeed;
    b.enter = r.enter;
    b.viewCorner = r.viewCorner;
    b.adjustmentLabel = r.adjustmentLabel;
    b.area = r.area;
    b.builtIn = r.builtIn;
    b.border = r.border == Border::Yes;
    b.maxLength = r.maxLength;
    b.width = r.width;
    return b;
}

// Each box's paper name, for the findings of the form's checks.
inline std::map<int, QString> paperNamesOf(const FormDefinition& d)
{
    std::map<int, QString> names;
    for (const EntryBoxDef& b : d.boxes)
        names[b.index] = d.paperNameOf(b);
    return names;
}

// How each form prints; defined beside its definition.
PrintDef print8060_4();
PrintDef print8060_5();

} // namespace formdesk::defs

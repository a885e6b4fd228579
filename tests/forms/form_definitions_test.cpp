/*
 * Checks the fixed definitions of forms 8060-4 and 8060-5 against each other and against the
 * form's front drawing. It covers how boxes are counted and looked up, how position entries pair
 * with first positions, and which boxes the application import may write and in what tick order.
 * It also checks that each area caption appears as printed text on the form's face.
 */
#include "forms/forms.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(FormDefinitions, BoxesAreInOrderAndComplete)
{
    EXPECT_EQ(form8060_4().boxes.size(), 20u);
    EXPECT_EQ(form8060_5().boxes.size(), 16u);
    // box(b.index) must return the stored element itself, so no two boxes share an index and
    // lookup never lands on a neighbour.
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        for (const EntryBoxDef& b : form->boxes)
            EXPECT_EQ(form->box(b.index), &b);
}

TEST(FormDefinitions, EveryPositionEntryHasADeliveredPlace)
{
    // One delivered first position per position entry; the sizes must match exactly, not just
    // cover the count.
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        EXPECT_EQ(static_cast<int>(form->firstPositions.size()), form->positionEntries)
            << form->programName.toStdString();
}

// The import writes only boxes the form has, and takes the last ticked of a
// list as the highest tick: the lists run in increasing tick order.
TEST(FormDefinitions, TheApplicationImportNamesBoxesOfTheFormAndTicksInOrder)
{
    const auto increasing = [](const auto& ticks) {
        return std::is_sorted(ticks.begin(), ticks.end(),
                              [](const auto& a, const auto& b) { return a.tick < b.tick; });
    };
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()}) {
        SCOPED_TRACE(form->programName.toStdString());
        const ApplicationImportDef& def = form->applicationImport;
        // The name, kind and ratings boxes are always written; the optional ones below count only
        // when not negative.
        std::vector<int> boxes = {def.nameBox, def.kindBox, def.ratingsBox};
        for (const ImportedText& text : def.entries)
            boxes.push_back(text.box);
        boxes.insert(boxes.end(), def.emptiedBoxes.begin(), def.emptiedBoxes.end());
        for (int optional :
             {def.ssnBox, def.supersededDateBox, def.sexBox, def.todayBox, def.nationalityBox})
            if (optional >= 0)
                boxes.push_back(optional);
        for (int box : boxes)
            EXPECT_NE(form->box(box), nullptr) << "box " << box;
        // Detail texts may target only box 0 or boxes 2 to 8, unlike the entries above, which may
        // name any box the form has.
        for (const ImportedText& text : def.details)
            EXPECT_TRUE(text.box == 0 || (text.box >= 2 && text.box <= 8)) << text.box;
        EXPECT_TRUE(increasing(def.kinds));
        EXPECT_TRUE(increasing(def.ratings));
        EXPECT_TRUE(increasing(def.sexes));
        EXPECT_TRUE(increasing(def.aircraftWords));
        // The flag, as an int, doubled may not exceed the check box count; when it is set the form
        // needs at least two check boxes.
        EXPECT_LE(static_cast<int>(def.marksIssuanceCheckBoxes) * 2,
                  static_cast<int>(form->checkBoxes.size()));
    }
}

// Returns the text of every SVG text element, nested children included and whitespace collapsed,
// so a caption matches despite line breaks in the drawing; an unreadable file yields an empty
// list.
QStringList printedTexts(const QString& drawing)
{
    initFormPictures();
    QFile file(drawing);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    QXmlStreamReader svg(&file);
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("text"))
            texts << svg.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    return texts;
}

// The findings and the screen readers name a box by its area's caption: that
// caption is printed on the form's face, word for word.
TEST(FormDefinitions, EveryAreaCaptionIsPrintedOnTheForm)
{
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()}) {
        SCOPED_TRACE(form->programName.toStdString());
        const QStringList printed = printedTexts(form->front.resource);
        ASSERT_FALSE(printed.isEmpty()) << form->front.resource.toStdString();
        for (const EntryBoxDef& b : form->boxes) {
            if (!b.area.caption.isEmpty()) {
                EXPECT_TRUE(printed.contains(b.area.caption))
                    << "box " << b.index << ": " << b.area.caption.toStdString();
            }
        }
        // Box 4 must also have a paper name, which is not checked for the other boxes.
        EXPECT_FALSE(form->paperNameOf(*form->box(4)).isEmpty());
    }
}

} // namespace
} // namespace formdesk

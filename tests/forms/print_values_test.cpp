/*
 * Checks each form's print settings: which side gets a prompt before printing and its wording, and
 * that the multi-line boxes are exactly those taller than the form's single-line box.
 */
#include "forms/forms.h"
#include "support/gtest_value_printers.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(PrintValues, EachFormAsksItsOwnQuestions)
{
    const PrintDef& certificate = form8060_4().print;
    EXPECT_FALSE(certificate.beforeFront);
    ASSERT_TRUE(certificate.beforeBack);
    EXPECT_EQ(certificate.beforeBack->title,
              QStringLiteral("After front side of form finishes printing, re-insert form"));
    // 32 blanks widen the box so that the long title shows whole.
    EXPECT_EQ(certificate.beforeBack->text.size(), 82);
    // The trimmed text is 50 characters, so a length of 82 leaves exactly 32 blanks.
    EXPECT_EQ(certificate.beforeBack->text.trimmed(),
              QStringLiteral("Press OK to start printing back or Cancel to abort"));

    const PrintDef& disapproval = form8060_5().print;
    EXPECT_FALSE(disapproval.beforeBack);
    ASSERT_TRUE(disapproval.beforeFront);
    EXPECT_EQ(disapproval.beforeFront->title,
              QStringLiteral("Place salmon colored paper in printer"));
    EXPECT_EQ(disapproval.beforeFront->text, QStringLiteral("Press OK to continue"));
}

TEST(PrintValues, BoxesTallerThanTheSingleLineBoxAreTheMultiLineBoxes)
{
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()}) {
        SCOPED_TRACE(form->programName.toStdString());
        const EntryBoxDef* singleLine = form->box(form->print.singleLineBox);
        ASSERT_NE(singleLine, nullptr);
        // Equal height counts as single-line: a box as tall as the single-line box must not be
        // marked multiLine, and any taller one must be.
        for (const EntryBoxDef& b : form->boxes)
            EXPECT_EQ(b.builtIn.height() > singleLine->builtIn.height(), b.multiLine)
                << "box " << b.index;
    }
}

} // namespace
} // namespace formdesk

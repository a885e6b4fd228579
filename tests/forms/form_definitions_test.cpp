#include "forms/forms.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(FormDefinitions, BoxesAreInOrderAndComplete)
{
    EXPECT_EQ(form8060_4().boxes.size(), 20u);
    EXPECT_EQ(form8060_5().boxes.size(), 16u);
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        for (const EntryBoxDef& b : form->boxes)
            EXPECT_EQ(form->box(b.index), &b);
}

TEST(FormDefinitions, EveryPositionEntryHasADeliveredPlace)
{
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        EXPECT_EQ(static_cast<int>(form->firstPositions.size()), form->positionEntries)
            << form->programName.toStdString();
}

} // namespace
} // namespace formdesk


/*
 * Checks that the main window's controls can be found by assistive tools and GUI test tools. Each
 * entry box must carry an accessible name and use its caption as its description. Each check box,
 * the picker, the picture and both scroll bars must carry a name, and each menu and menu item must
 * have text. The suite runs once per form through the both-forms macro, followed by one check of
 * two box names on a single form.
 */
#include "core/sheet/sheet.h"
#include "support/both_forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

class Accessibility : public ::testing::TestWithParam<const FormDefinition*> {};

// Screen readers and GUI test tools find every control by its name.
TEST_P(Accessibility, EveryControlHasANameAndItsControlName)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    for (const EntryBoxDef& def : GetParam()->boxes) {
        // Entry boxes are found by the object name Text1_ followed by their index in the form's
        // definition.
        QWidget* box = w.findChild<QWidget*>(QString("Text1_%1").arg(def.index));
        ASSERT_NE(box, nullptr) << def.index;
        EXPECT_FALSE(box->accessibleName().isEmpty()) << def.index;
        EXPECT_EQ(box->accessibleDescription(), def.area.caption) << def.index;
    }
    for (const CheckBoxDef& def : GetParam()->checkBoxes) {
        auto* check = w.findChild<QCheckBox*>(def.name);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->accessibleName().isEmpty());
    }
    for (const char* name : {"Combo1", "Picture1", "HScroll1", "VScroll1"}) {
        QWidget* control = w.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name;
    }
    for (QAction* top : w.menuBar()->actions()) {
        EXPECT_FALSE(top->text().trimmed().isEmpty());
        if (!top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            EXPECT_FALSE(item->text().isEmpty());
        }
    }
}

FORMDESK_FOR_BOTH_FORMS(Accessibility);

TEST(AccessibilityCertificate, CertificateNumberBoxIsNamed)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    // Box 0 stays hidden until a stored form is shown, yet it must already carry its name.
    EXPECT_EQ(sheetOf(w).box(0).widget()->accessibleName(), "Certificate No.");
    EXPECT_EQ(sheetOf(w).box(1).widget()->accessibleName(), "Applic. Name");
}

} // namespace
} // namespace formdesk::test

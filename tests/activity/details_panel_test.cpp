/*
 * Tests DetailsPanel on its own, placed in a plain shown window, without the main window around
 * it. Each test calls make to build a fresh window and panel for one form, then drives the panel
 * through its controls, its setText and text accessors, or its fill methods. Layout checks loop
 * over both forms in kForms, so the two forms share names and places but may differ in font size
 * and in whether the exam date can be edited. Button tests connect to the panel's signals and
 * check the order of hiding and telling.
 */
#include "core/activity/details_panel.h"
#include "forms/forms.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Passed to every panel as its place on the sheet; the panel geometry that the layout test expects
// follows from it.
const QPoint kOnSheet(2025, 915);

// A shown window holding the panel of one form.
class Details : public ::testing::Test {
protected:
    // Each call replaces the window, and resetting the unique_ptr deletes the old window with its
    // child panel, so panel always points at the newest one.
    void make(const FormDefinition& form)
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 900);
        panel = new DetailsPanel(window.get(), form.detailsPanel, kOnSheet);
        window->show();
        // Both activation calls and the wait let focus and key clicks reach the panel; the focus
        // and typing tests depend on the window being active.
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // findChild searches recursively by default, so controls sitting inside a frame are found too.
    template <typename T = QWidget> T* child(const QString& name) const
    {
        return panel->findChild<T*>(name);
    }
    QWidget* box(int index) const { return child(QStringLiteral("Text3_%1").arg(index)); }
    // A control's place within the panel, also for those inside a frame.
    QRect placeOf(const QWidget* w) const { return QRect(w->mapTo(panel, QPoint()), w->size()); }

    std::unique_ptr<QWidget> window;
    DetailsPanel* panel = nullptr;
};

// Per-form expectations: the point size of every box font, and whether the exam date refuses
// typing.
struct FormCase {
    const char* name;
    const FormDefinition& form;
    double boxPoints;
    bool examDateReadOnly;
};

const FormCase kForms[] = {
    {"Varnick", form8060_4(), 13.8, true},
    {"Solbray", form8060_5(), 13.5, false},
};

TEST_F(Details, ControlsAreNamedAndLieAtTheirPlaces)
{
    struct Control {
        const char* objectName;
        const char* accessibleName;
        QRect place; // pixels within the panel
    };
    // The frame entries have no accessible name, so only their places are checked.
    const Control controls[] = {
        {"Text3_0", "Aircraft Type", {18, 66, 167, 21}},
        {"Text3_0Frame", "", {16, 64, 173, 25}},
        {"Text3_2", "N Number", {274, 66, 119, 21}},
        {"Text3_3", "Examination", {18, 122, 239, 44}},
        {"Text3_4", "Date of Exam", {274, 122, 119, 21}},
        {"Frame3Duration", "Duration of Test", {16, 216, 201, 73}},
        {"Text3_5", "Oral", {26, 258, 47, 21}},
        {"Text3_6", "Sim", {90, 258, 47, 21}},
        {"Text3_7", "Flight", {154, 258, 47, 21}},
        {"Text3_7Frame", "", {152, 256, 53, 25}},
        {"Text3_8", "Date Forwarded", {274, 258, 119, 21}},
        {"Command3D1_3", "Save", {16, 312, 81, 33}},
        {"Command3D1_2", "Cancel", {320, 312, 81, 33}},
    };
    for (const FormCase& f : kForms) {
        SCOPED_TRACE(f.name);
        make(f.form);
        EXPECT_EQ(panel->objectName(), "Panel3D3");
        EXPECT_EQ(panel->accessibleName(), "Enter Application Details");
        EXPECT_EQ(panel->geometry(), QRect(135, 61, 415, 366));
        for (const Control& c : controls) {
            const QWidget* w = child(QString::fromLatin1(c.objectName));
            ASSERT_NE(w, nullptr) << c.objectName;
            EXPECT_EQ(placeOf(w), c.place) << c.objectName;
            // An empty accessible name marks a control whose name is not checked.
            if (*c.accessibleName) {
                EXPECT_EQ(w->accessibleName(), c.accessibleName) << c.objectName;
            }
        }
        // The boxes checked throughout are index 0 and indexes 2 to 8.
        for (int index : {0, 2, 3, 4, 5, 6, 7, 8}) {
            const QFont font = box(index)->font();
            EXPECT_TRUE(font.bold()) << index;
            EXPECT_DOUBLE_EQ(font.pointSizeF(), f.boxPoints) << index;
        }
        // The boxes draw no frame of their own; Text3_0Frame and Text3_7Frame are separate widgets
        // around them.
        EXPECT_FALSE(child<QLineEdit>(QStringLiteral("Text3_0"))->hasFrame());
        EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("Text3_3"))->frameShape(), QFrame::NoFrame);

        // The labels stand where the panel puts them and name their boxes.
        QLabel* heading = nullptr;
        QLabel* oral = nullptr;
        for (QLabel* l : panel->findChildren<QLabel*>()) {
            if (l->text() == "Enter Application Details")
                heading = l;
            if (l->text() == "Oral")
                oral = l;
        }
        ASSERT_NE(heading, nullptr);
        ASSERT_NE(oral, nullptr);
        EXPECT_EQ(placeOf(heading).topLeft(), QPoint(16, 8));
        EXPECT_EQ(placeOf(oral).topLeft(), QPoint(24, 240));
        // The buddy ties the Oral label to its box, so the label names that box.
        EXPECT_EQ(oral->buddy(), box(5));
    }
}

TEST_F(Details, StartsHiddenAndOpensWithTheFocusInTheAircraftType)
{
    make(form8060_4());
    EXPECT_FALSE(panel->isVisible());
    panel->open();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box(0));
}

// Each button hides the panel before it tells the record workflow.
TEST_F(Details, EachButtonHidesThePanelAndThenTells)
{
    // Pointers to member signals let one loop connect to the expected signal and spy on the other.
    struct Case {
        const char* button;
        void (DetailsPanel::*told)();
        void (DetailsPanel::*notTold)();
    };
    const Case cases[] = {
        {"Command3D1_3", &DetailsPanel::saveClicked, &DetailsPanel::cancelClicked},
        {"Command3D1_2", &DetailsPanel::cancelClicked, &DetailsPanel::saveClicked},
    };
    make(form8060_4());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        panel->open();
        std::vector<bool> visibleWhenTold;
        // The lambda records visibility at the moment the signal fires; disconnecting after the
        // click keeps the next case's button from adding to this case's record.
        const auto connection = QObject::connect(
            panel, c.told, panel, [&] { visibleWhenTold.push_back(panel->isVisible()); });
        QSignalSpy other(panel, c.notTold);
        QTest::mouseClick(child(QString::fromLatin1(c.button)), Qt::LeftButton);
        QObject::disconnect(connection);
        // Exactly one emission, and the panel was already hidden when it came.
        EXPECT_EQ(visibleWhenTold, std::vector<bool>{false});
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(other.count(), 0);
    }
}

TEST_F(Details, DefaultsFillTheirBoxesAndKeepTheOthers)
{
    // Sixty characters ending in Z, so a cut at sixty keeps the Z and drops the text appended
    // after it.
    const QString sixty = QString(59, u'A') + u'Z';
    struct Case {
        const char* name;
        const FormDefinition& form;
        DetailsDefaultsInput in;
        QString aircraft, examination, examDate, forwarded;
    };
    const QDate today(2024, 3, 5);
    const Case cases[] = {
        {"Varnick: first 60 characters, the date reformatted",
         form8060_4(),
         {std::nullopt, sixty + "beyond", "1-2-03", today},
         "kept 0",
         sixty,
         "01-02-2003",
         "03-05-2024"},
        {"Varnick: a date text that is no date stays as it stands",
         form8060_4(),
         {std::nullopt, "PRIVATE PILOT", "not yet", today},
         "kept 0",
         "PRIVATE PILOT",
         "not yet",
         "03-05-2024"},
        {"Varnick: empty texts",
         form8060_4(),
         {std::nullopt, "", "", QDate(1999, 12, 31)},
         "kept 0",
         "",
         "",
         "12-31-1999"},
        {"Solbray: the aircraft too",
         form8060_5(),
         {QString("C-172"), "COMMERCIAL\nINSTRUMENT", "2024/03/01", today},
         "C-172",
         "COMMERCIAL\nINSTRUMENT",
         "03-01-2024",
         "03-05-2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.form);
        // Preset texts show which boxes fillDefaults writes and which it leaves.
        for (int index : {0, 2, 3, 4, 5, 6, 7, 8})
            panel->setText(index, QStringLiteral("kept %1").arg(index));

        panel->fillDefaults(c.in);

        // An aircraft of nullopt leaves box 0 as it was, while a given aircraft replaces it.
        EXPECT_EQ(panel->text(0), c.aircraft);
        EXPECT_EQ(panel->text(3), c.examination);
        EXPECT_EQ(panel->text(4), c.examDate);
        EXPECT_EQ(panel->text(8), c.forwarded);
        for (int index : {2, 5, 6, 7})
            EXPECT_EQ(panel->text(index), QStringLiteral("kept %1").arg(index));
    }
}

// A row whose column holds no value ends the filling: the caller passes the
// texts up to it, and the boxes after it keep theirs.
TEST_F(Details, FillingFromAListStopsWhereTheListEnds)
{
    make(form8060_5());
    for (int index : {0, 2, 3, 4, 5, 6, 7, 8})
        panel->setText(index, QStringLiteral("old %1").arg(index));

    // Only the indexes in the list change; the list stops before box 5.
    panel->fillFrom({{0, "PA-28"}, {2, "N12345"}, {3, "PRIVATE\nPILOT"}, {4, "06-07-2024"}});

    EXPECT_EQ(panel->text(0), "PA-28");
    EXPECT_EQ(panel->text(2), "N12345");
    EXPECT_EQ(panel->text(3), "PRIVATE\nPILOT");
    EXPECT_EQ(panel->text(4), "06-07-2024");
    for (int index : {5, 6, 7, 8})
        EXPECT_EQ(panel->text(index), QStringLiteral("old %1").arg(index));
    // Box 1 was never set and reads as empty.
    EXPECT_EQ(panel->text(1), "");
}

TEST_F(Details, DateOfExamIsReadOnlyOnlyInVarnick)
{
    for (const FormCase& f : kForms) {
        SCOPED_TRACE(f.name);
        make(f.form);
        panel->open();
        panel->setText(4, "01-02-2003");
        auto* examDate = child<QLineEdit>(QStringLiteral("Text3_4"));
        examDate->setFocus();
        // Moving the cursor to the end makes the typed 9 append rather than insert.
        examDate->end(false);
        QTest::keyClicks(examDate, "9");
        // Read-only blocks typing yet leaves the box enabled, and the accessible state reports it.
        EXPECT_EQ(panel->text(4), f.examDateReadOnly ? "01-02-2003" : "01-02-20039");
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(examDate);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->state().readOnly, f.examDateReadOnly);
        EXPECT_TRUE(examDate->isEnabled());
    }
}

TEST_F(Details, TheExaminationKeepsItsLineBreaks)
{
    make(form8060_4());
    panel->open();
    auto* examination = child<QPlainTextEdit>(QStringLiteral("Text3_3"));
    examination->setFocus();
    QTest::keyClicks(examination, "AIRPLANE");
    // Return inserts a line break in this box instead of moving on.
    QTest::keyClick(examination, Qt::Key_Return);
    QTest::keyClicks(examination, "SINGLE ENGINE");
    EXPECT_EQ(panel->text(3), "AIRPLANE\nSINGLE ENGINE");

    panel->setText(3, "ONE\n\nTHREE");
    EXPECT_EQ(panel->text(3), "ONE\n\nTHREE");
    // The empty middle line is a block of its own, so three blocks.
    EXPECT_EQ(examination->document()->blockCount(), 3);
}

} // namespace
} // namespace formdesk::test

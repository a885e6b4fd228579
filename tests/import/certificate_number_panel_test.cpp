/*
 * Tests the certificate number search panel against a temporary SQLite database whose
 * "Certificates" table holds numbers in the "Txt(1)" column and names in "AppName". The fixture
 * opens that table as the forms record set and moves it to the last row, "Dunn". It then builds
 * the panel with a callback that returns the set, shows and activates the window, and opens the
 * panel. Each test types into the "Text2" box, submits with Enter or a button, and checks four
 * things afterwards: the box text, whether the panel is shown, how often `found` fired, and which
 * form is current. Expected message boxes are scripted on `messages` beforehand, and `scriptDone`
 * confirms they were all used.
 */
#include "core/db/database.h"
#include "core/import/certificate_number_panel.h"
#include "support/scripted_messages.h"
#include "support/sqlite_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace formdesk::test {
namespace {

// The number 111222333 appears twice, for Adams and for Dunn; a search that leaves Adams current
// shows it did not stay on Dunn. 'A"7' holds a double quote. "Other" has no "Txt(1)" column, so
// searching it fails.
const QString kSchema = QString::fromUtf8(R"sql(
    CREATE TABLE "Certificates" ("Txt(1)" TEXT, "AppName" TEXT);
    INSERT INTO "Certificates" VALUES
        ('111222333', 'Adams'), ('A"7', 'Baker'), ('444555666', 'Cole'), ('111222333', 'Dunn');
    CREATE TABLE "Other" ("AppName" TEXT);
    INSERT INTO "Other" VALUES ('Eve');
)sql");

// A window with the panel over a forms record set that stands on its last
// form, "Dunn".
class NumberPanel : public ::testing::Test {
protected:
    // The window has to be shown and active before `open`, or the focus cannot land in the box.
    // The first test checks that it does.
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("Varnick.MDB"));
        createDatabase(path, kSchema);
        db = Database::open(path);
        forms = db->openTable(QStringLiteral("Certificates"));
        forms->moveLast();
        window.resize(1200, 900);
        // The callback is called when the panel needs the set, so it sees whatever `forms` holds
        // then. The panel is a child of `window`, which deletes it.
        panel = new CertificateNumberPanel(&window, messages, [this] { return forms.get(); });
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        panel->open();
    }

    // Found by object name: this returns nullptr if the panel's box is renamed, and the asserts on
    // it then fail.
    QLineEdit* box() const { return panel->findChild<QLineEdit*>(QStringLiteral("Text2")); }
    QPushButton* button(const char* name) const
    {
        return panel->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The name on the row the forms set currently stands on.
    QString current() const { return forms->text(QStringLiteral("AppName")); }

    // Members are destroyed in reverse order, so `window`, and the panel with it, goes before
    // `messages`, `forms` and `db`, which the panel uses.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> forms;
    ScriptedMessages messages;
    QWidget window;
    CertificateNumberPanel* panel = nullptr;
};

TEST_F(NumberPanel, OpensAsTheNamedControlsAtTheirPlacesWithTheFocusInTheBox)
{
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), "Panel3D1");
    EXPECT_EQ(panel->accessibleName(), "Certificate number search");
    EXPECT_EQ(panel->geometry(), QRect(387, 117, 260, 118));
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), box());
    EXPECT_EQ(box()->accessibleName(), "Enter Certificate #");
    EXPECT_EQ(box()->size(), QSize(216, 28));
    EXPECT_FALSE(box()->hasFrame());
    EXPECT_TRUE(box()->font().bold());
    EXPECT_DOUBLE_EQ(box()->font().pointSizeF(), 13.8);
    const auto* label = panel->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Enter Certificate #");
    EXPECT_EQ(label->pos(), QPoint(11, 11));

    struct Expected {
        const char* objectName;
        const char* caption;
        QRect place;
    };
    // Search is "Command3D1_0" and Cancel is "Command3D1_1"; the later tests click them by these
    // names.
    for (const Expected& e : {Expected{"Command3D1_0", "Search", QRect(21, 74, 81, 33)},
                              Expected{"Command3D1_1", "Cancel", QRect(161, 74, 81, 33)}}) {
        QPushButton* b = button(e.objectName);
        ASSERT_NE(b, nullptr) << e.objectName;
        EXPECT_EQ(b->text(), e.caption);
        EXPECT_EQ(b->accessibleName(), e.caption);
        EXPECT_EQ(b->geometry(), e.place) << e.objectName;
    }
}

TEST_F(NumberPanel, StaysHiddenWhenItsWindowIsShown)
{
    QWidget otherWindow;
    // An empty callback is enough, because this panel is never opened or searched.
    auto* other = new CertificateNumberPanel(&otherWindow, messages, {});
    otherWindow.show();
    EXPECT_FALSE(other->isVisible());
}

// What typing a number and then Enter or a click on Search leaves behind.
TEST_F(NumberPanel, SearchesForTheTypedNumber)
{
    enum class Submit { Enter, Click };
    struct Case {
        const char* name;
        QString typed;
        Submit submit;
        QString boxAfter;
        bool notFound;   // the message is shown
        bool stays;      // the panel is still shown
        QString current; // the form current afterwards
    };
    // Dashes are stripped from the box on submit, so "999-99" searches for "99999". A miss shows
    // the message and hides the panel but leaves Dunn current. An empty box, or one left empty
    // once its dashes are stripped, keeps the panel shown and does nothing else.
    const Case cases[] = {
        {"dashes are not part of the number", "111-22-2333", Submit::Enter, "111222333", false,
         false, "Adams"},
        {"a double quote is a character like any other", "A\"7", Submit::Click, "A\"7", false,
         false, "Baker"},
        {"no such number", "999-99", Submit::Enter, "99999", true, false, "Dunn"},
        {"an empty box does nothing", "", Submit::Click, "", false, true, "Dunn"},
        {"only dashes is an empty box", "--", Submit::Enter, "", false, true, "Dunn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from Dunn with the panel reopened, because an earlier case may
        // have hidden it, and with an empty box.
        forms->moveLast();
        panel->open();
        box()->clear();
        // A new spy for each case, so each count covers that case's submit alone.
        QSignalSpy found(panel, &CertificateNumberPanel::found);
        if (c.notFound)
            messages.expect({"Press OK", "Not found", Buttons::Ok, Icon::Critical, Answer::Ok});

        QTest::keyClicks(box(), c.typed);
        if (c.submit == Submit::Enter)
            QTest::keyClick(box(), Qt::Key_Return);
        else
            QTest::mouseClick(button("Command3D1_0"), Qt::LeftButton);

        EXPECT_EQ(box()->text(), c.boxAfter);
        EXPECT_EQ(panel->isVisible(), c.stays);
        // `found` fires only on a hit: when the number was found and the panel closed.
        EXPECT_EQ(found.count(), !c.notFound && !c.stays ? 1 : 0);
        EXPECT_EQ(current(), c.current);
        EXPECT_TRUE(messages.scriptDone());
    }
}

TEST_F(NumberPanel, CancelHidesWithoutSearching)
{
    QSignalSpy found(panel, &CertificateNumberPanel::found);
    QTest::keyClicks(box(), "444555666");
    QTest::mouseClick(button("Command3D1_1"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(found.count(), 0);
    EXPECT_EQ(current(), "Dunn");
}

// Tab takes the focus out of the box, which strips its dashes without searching and without
// closing the panel.
TEST_F(NumberPanel, LeavingTheBoxRemovesItsDashes)
{
    QSignalSpy found(panel, &CertificateNumberPanel::found);
    QTest::keyClicks(box(), "-12-3-4-");
    QTest::keyClick(box(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), box());
    EXPECT_EQ(box()->text(), "1234");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(found.count(), 0);
}

// Without a forms record set to search the panel only goes: no message, no
// form found. When the database fails during the search, the failure is told
// (an office server out of reach is not "Not found"), and the set stays where
// it stood.
TEST_F(NumberPanel, WithoutAUsableFormsRecordSetSearchOnlyHides)
{
    // A set whose table has no certificate-number column fails the search.
    std::unique_ptr<Recordset> failing = db->openTable(QStringLiteral("Other"));
    // The failing set stands on Eve, so the last check can show that a failed search left it
    // there.
    failing->moveFirst();
    struct Case {
        const char* name;
        Recordset* set;
        bool told;
    };
    for (const Case& c :
         {Case{"no forms database", nullptr, false}, Case{"database error", failing.get(), true}}) {
        SCOPED_TRACE(c.name);
        // The lambda holds `c` by reference, which stays valid for the whole iteration in which
        // this panel lives.
        CertificateNumberPanel other(&window, messages, [&c] { return c.set; });
        QSignalSpy found(&other, &CertificateNumberPanel::found);
        other.open();
        QLineEdit* otherBox = other.findChild<QLineEdit*>(QStringLiteral("Text2"));
        QTest::keyClicks(otherBox, "111-22-2333");
        if (c.told)
            messages.expect(
                {QString(), window.windowTitle(), Buttons::Ok, Icon::Warning, Answer::Ok, false});
        // Counting messages before and after shows that exactly one was shown for the database
        // error and none when there is no set.
        const std::size_t askedBefore = messages.asked().size();
        QTest::keyClick(otherBox, Qt::Key_Return);
        EXPECT_FALSE(other.isVisible());
        EXPECT_EQ(found.count(), 0);
        ASSERT_EQ(messages.asked().size(), askedBefore + (c.told ? 1 : 0));
        if (c.told) {
            // The error text names the missing "Txt(1)" column.
            EXPECT_TRUE(messages.asked().back().text.contains("Txt(1)"))
                << messages.asked().back().text.toStdString();
        }
    }
    EXPECT_EQ(failing->text(QStringLiteral("AppName")), "Eve");
}

} // namespace
} // namespace formdesk::test

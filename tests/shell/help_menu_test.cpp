// The Help menu: the examiner's guide inside the program, from the resource
// built into it, and what the program is, with the licences.
#include "core/shell/about_box.h"
#include "core/shell/guide_window.h"
#include "support/both_forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

class HelpMenuBoth : public ::testing::TestWithParam<const FormDefinition*> {};

// The first picture of the text, as the document holds it.
QTextImageFormat firstPicture(const QTextDocument& text)
{
    // Walks every block and every fragment in document order, so the first image fragment met is
    // the earliest picture; the tests read it again after each resize because its stored width is
    // what the fitting changes.
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                return fragment.fragment().charFormat().toImageFormat();
    // No picture gives an invalid default format, which the caller's ASSERT on isValid stops at.
    return {};
}

// Looks the picture up by the format's name among the document's image resources and turns
// whatever form is held into a QImage.
QImage pictureOf(QTextDocument& text, const QString& name)
{
    const QVariant held = text.resource(QTextDocument::ImageResource, QUrl(name));
    // The file's bytes as loaded, or the picture made of them once shown.
    switch (held.userType()) {
    case QMetaType::QImage: return held.value<QImage>();
    case QMetaType::QPixmap: return held.value<QPixmap>().toImage();
    // Anything else is taken as encoded file bytes; a variant holding neither gives an empty array
    // and so a null image, which the caller asserts against.
    default: return QImage::fromData(held.toByteArray());
    }
}

TEST_P(HelpMenuBoth, CaptionsHaveMnemonicsAndAccessibleNamesAreTheCaptions)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    const QMenu& menu = partOf<QMenu>(w, "HelpMenu");
    EXPECT_EQ(menu.title(), "&Help");
    EXPECT_EQ(menu.accessibleName(), "Help");
    const QString about = "About " + GetParam()->programName;
    // Per action: the object name actionOf looks up, the caption with its mnemonic, and the name
    // assistive tools read, the caption without the ampersand: "&Examiner's Guide" is read as
    // "Examiner's Guide".
    const struct {
        const char* name;
        QString caption;
        QString accessible;
    } items[] = {{"Guide", "&Examiner's Guide", "Examiner's Guide"}, {"About", "&" + about, about}};
    // Read through Qt's accessibility interface, so the names checked are the ones a screen reader
    // gets; the menu must have exactly two children, in the order of items.
    QAccessibleInterface* shown =
        QAccessible::queryAccessibleInterface(&partOf<QMenu>(w, "HelpMenu"));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(actionOf(w, items[i].name)->text(), items[i].caption);
        EXPECT_EQ(shown->child(i)->text(QAccessible::Name), items[i].accessible);
    }
    // The guide's shortcut; the F1 test below checks that it also works while an entry box holds
    // the focus.
    EXPECT_EQ(actionOf(w, "Guide")->shortcut(), QKeySequence(Qt::Key_F1));
    // The last menu of the bar.
    EXPECT_EQ(w.menuBar()->actions().last(), menu.menuAction());
}

TEST_P(HelpMenuBoth, TheGuideOpensWithItsFirstPictureFittedToTheWindowsWidth)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    runCommand(w, "Guide");
    QWidget& window = partOf<QWidget>(w, "GuideWindow");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(window.windowTitle().contains(GetParam()->programName));
    auto& text = partOf<GuideText>(w, "GuideText");
    // On failure the first 200 characters show what was loaded instead of the guide.
    EXPECT_EQ(text.source(), QUrl(kGuideSource));
    EXPECT_TRUE(text.toPlainText().contains("Examiner"))
        << text.toPlainText().left(200).toStdString();

    const QTextImageFormat first = firstPicture(*text.document());
    ASSERT_TRUE(first.isValid());
    // Taken from the document's resources, so a null image means the picture named by the format
    // was not loaded.
    const QImage picture = pictureOf(*text.document(), first.name());
    ASSERT_FALSE(picture.isNull()) << first.name().toStdString();

    // A window narrower than the picture shows it at the text's width, in
    // its proportions.
    window.resize(picture.width() / 2, 600);
    // Lets the resize reach the text's layout before the format is read again.
    QApplication::processEvents();
    const QTextImageFormat fitted = firstPicture(*text.document());
    EXPECT_GT(fitted.width(), 0);
    EXPECT_LE(fitted.width(), text.viewport()->width());
    // The height follows the width by the picture's ratio: an 800 by 400 picture fitted to 300
    // should be 150 high, within a pixel for rounding.
    EXPECT_NEAR(fitted.height(), fitted.width() * picture.height() / picture.width(), 1.0);
    // A wide one shows it at its own size.
    window.resize(picture.width() + 200, 600);
    QApplication::processEvents();
    EXPECT_EQ(firstPicture(*text.document()).width(), picture.width());
}

TEST_P(HelpMenuBoth, F1OpensTheGuideWhileAnEntryBoxHasTheFocus)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    // Activated and focused so that the key goes to the box as a user's press would.
    w.activateWindow();
    QWidget* box = sheetOf(w).box(1).widget();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_TRUE(partOf<QWidget>(w, "GuideWindow").isVisible());
    // F1 opens the guide and types nothing into the box.
    EXPECT_TRUE(sheetOf(w).box(1).text().isEmpty());
}

TEST_P(HelpMenuBoth, AboutTellsTheVersionTheLicenceAndTheLibrariesLicences)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    runCommand(w, "About");
    // A QPointer, because the dialog may be deleted on closing; the check after OK accepts it gone
    // or hidden.
    const QPointer<QDialog> shown = &partOf<QDialog>(w, "AboutBox");
    QDialog& box = *shown;
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowTitle(), "About " + GetParam()->programName);
    const QString text = partOf<QLabel>(w, "AboutText").text();
    // FORMDESK_VERSION is joined to the literal at compile time; each missing text is reported
    // with the whole label.
    for (const QString& told :
         {GetParam()->programName + "\n", QString("Version " FORMDESK_VERSION "\n"),
          QString("All rights reserved"), QString("Qt "), QString("LGPL-3"),
          QString("SQLite: dedicated to the public domain"), QString("mdbtools"),
          QString("LGPL-2+"), QString("libpq of PostgreSQL: the PostgreSQL Licence"),
          QString("CUPS"), QString("Apache-2.0 with exceptions")})
        EXPECT_TRUE(text.contains(told)) << told.toStdString() << " in " << text.toStdString();
    // The same text is given to assistive tools on both the dialog and its label.
    EXPECT_EQ(box.accessibleDescription(), text);
    EXPECT_EQ(partOf<QLabel>(w, "AboutText").accessibleDescription(), text);
    clickButton(w, "AboutOk");
    EXPECT_TRUE(!shown || !shown->isVisible());
    // Opening and closing About asks no message box.
    EXPECT_TRUE(f.messages.asked().empty());
}

FORMDESK_FOR_BOTH_FORMS(HelpMenuBoth);

} // namespace
} // namespace formdesk::test

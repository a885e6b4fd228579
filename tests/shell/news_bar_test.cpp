// The news bar: what work behind the window finds, shown inside the window
// where it takes no keystroke, and read by screen readers as an alert.
#include "core/shell/news_bar.h"
#include "forms/forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// A bar in a window of its own.
struct ShownBar {
    ShownBar()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(bar);
        window.resize(600, 200);
        window.show();
    }

    QWidget window;
    NewsBar* bar = new NewsBar(&window);
};

QWidget& onlyNotice(const NewsBar& bar)
{
    const QList<QWidget*> notices = bar.findChildren<QWidget*>("NewsNotice");
    if (notices.size() != 1)
        throw std::runtime_error("not one notice");
    return *notices.front();
}

TEST(NewsBar, ANoticeShowsItsTextAndIconIsAnAlertAndCloses)
{
    ShownBar shown;
    NewsBar& bar = *shown.bar;
    EXPECT_FALSE(bar.isVisible()); // no room taken while nothing is told
    const QString text = "The file was repaired.\n\nSome rows may be missing.";
    bar.tell(text, Icon::Warning);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.texts(), QStringList{text});
    QWidget& notice = onlyNotice(bar);
    EXPECT_EQ(partOf<QLabel>(notice, "NewsText").text(), text);
    EXPECT_FALSE(partOf<QLabel>(notice, "NewsIcon").pixmap().isNull());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&notice);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::AlertMessage);
    EXPECT_EQ(read->text(QAccessible::Name), text);
    EXPECT_EQ(read->text(QAccessible::Description), text);
    auto& close = partOf<QAbstractButton>(notice, "NewsClose");
    EXPECT_EQ(close.accessibleName(), "Close");

    clickButton(bar, "NewsClose");
    EXPECT_TRUE(bar.texts().isEmpty());
    EXPECT_FALSE(bar.isVisible());
}

TEST(NewsBar, AnOfferRunsItsActionOnceAndGoes)
{
    ShownBar shown;
    NewsBar& bar = *shown.bar;
    int ran = 0;
    bar.offer("The file must be replaced.", Icon::Warning, "Repair now", [&] {
        ++ran;
        bar.tell("Replaced.", Icon::Information);
    });
    auto& action = partOf<QAbstractButton>(bar, "NewsAction");
    EXPECT_EQ(action.text(), "Repair now");
    EXPECT_EQ(action.accessibleName(), "Repair now");
    clickButton(bar, "NewsAction");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(bar.texts(), QStringList{"Replaced."});
    EXPECT_EQ(bar.findChild<QAbstractButton*>("NewsAction"), nullptr);
}

TEST(NewsBar, TheSameTextToldAgainIsShownOnceAsTheLatest)
{
    ShownBar shown;
    NewsBar& bar = *shown.bar;
    bar.tell("first", Icon::Warning);
    bar.tell("second", Icon::Critical);
    bar.tell("first", Icon::Warning);
    EXPECT_EQ(bar.texts(), QStringList({"second", "first"}));
    // A notice told while the bar shows is shown at once.
    for (const QWidget* notice : bar.findChildren<QWidget*>("NewsNotice"))
        EXPECT_TRUE(notice->isVisible());
}

// A click on the bar's buttons leaves the focus in the entry box where the
// user types; Tab reaches them.
TEST(NewsBar, ItsButtonsTakeNoFocusByAClick)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    w.activateWindow();
    QWidget* box = sheetOf(w).box(1).widget();
    box->setFocus();
    newsOf(w).tell("one", Icon::Warning);
    newsOf(w).offer("two", Icon::Warning, "Repair now", [] {});
    QApplication::processEvents();
    for (QAbstractButton* button : newsOf(w).findChildren<QAbstractButton*>())
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << button->objectName().toStdString();
    clickButton(w, "NewsClose");
    EXPECT_EQ(QApplication::focusWidget(), box);
}

// The bar lies at the foot of the window's client area and takes its room
// from the sheet's, which is laid out anew; the sheet keeps its top.
TEST(NewsBar, TheBarTakesItsRoomFromTheSheetAtTheFoot)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    QWidget& area = partOf<QWidget>(w, "SheetArea");
    const QRect before = area.geometry();
    newsOf(w).tell("The list of applications stays empty.", Icon::Warning);
    QApplication::processEvents();
    const QRect after = area.geometry();
    EXPECT_EQ(after.top(), before.top());
    EXPECT_LT(after.height(), before.height());
    const QRect bar = newsOf(w).geometry();
    EXPECT_GE(bar.top(), after.bottom());
    EXPECT_LE(bar.bottom(), before.bottom());
    EXPECT_GT(bar.height(), 0);
}

} // namespace
} // namespace formdesk::test

#include "core/platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// Asks through the real boxes and answers with OK; returns where the box
// stood.
QRect placeOfBoxOwnedBy(QWidget& owner)
{
    QRect place;
    QTimer::singleShot(0, &owner, [&place] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        place = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes boxes(&owner);
    EXPECT_EQ(boxes.ask(QStringLiteral("A start-up message"), QStringLiteral("Title"), Buttons::Ok,
                        Icon::Warning),
              Answer::Ok);
    return place;
}

// At start-up the main window is not shown yet: its boxes stand in the
// middle of the screen, not over the hidden window's place near a corner.
// Once the window is shown they stand over it, as Qt places them.
TEST(QtMessageBoxes, ABoxOfAWindowNotShownStandsInTheMiddleOfTheScreen)
{
    QWidget owner;
    owner.setGeometry(0, 0, 200, 150);
    const QPoint middle = owner.screen()->availableGeometry().center();
    const QRect hidden = placeOfBoxOwnedBy(owner);
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_LE((hidden.center() - middle).manhattanLength(), 2);

    owner.show();
    const QRect shown = placeOfBoxOwnedBy(owner);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GT((shown.center() - middle).manhattanLength(), 2);
}

// A choice answers the index of the button clicked, in the order given;
// Escape does not answer for the user.
TEST(QtMessageBoxes, AChoiceAnswersTheButtonClickedAndEscapeLeavesItOpen)
{
    const QStringList captions{"Retry", "Use the program folder this time", "Quit"};
    QStringList shown;
    bool openAfterEscape = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons())
            shown.append(button->text());
        QTest::keyClick(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == captions[1])
                button->click();
    });
    QtMessageBoxes boxes;
    EXPECT_EQ(boxes.choose("The data folder cannot be found.", "Title", captions, Icon::Warning),
              1);
    shown.sort();
    QStringList expected = captions;
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(openAfterEscape);
}

// A choice that leaves by default: the last button is the default, and
// Escape answers it.
TEST(QtMessageBoxes, AChoiceThatLeavesTakesTheLastButtonForDefaultAndEscape)
{
    QString defaultButton;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (const QPushButton* button = box->defaultButton())
            defaultButton = button->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QtMessageBoxes boxes;
    EXPECT_EQ(boxes.chooseOrLeave("Something to tell.", "Title", {"Print anyway", "Go back"},
                                  Icon::Warning),
              1);
    EXPECT_EQ(defaultButton, "Go back");
}

} // namespace
} // namespace formdesk

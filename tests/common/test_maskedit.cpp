/*
 * Drives a masked line edit with real mouse and key events and checks where typed digits land. The
 * position behind the last typed character, as typedEnd gives it, is where the cursor has to go
 * after a click or a focus change.
 */
#include "common/maskedit.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace bovalo;

// Typing into a masked entry fills it from the first free position, wherever the cursor was put.
TEST(MaskEdit, TypingAfterFocusOrClickFillsTheMaskFromItsStart)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *edit = new MaskEdit(QStringLiteral("99 999 999 9999"), &window);
    other->move(0, 0);
    edit->move(0, 40);
    edit->resize(300, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The mask is 15 characters long, so this puts the cursor at its very end before the click.
    edit->setCursorPosition(15);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(280, 15));
    QTest::keyClicks(edit, "0512");
    EXPECT_EQ(edit->text().trimmed(), "05 12");
    EXPECT_EQ(edit->typedEnd(), 5);

    // Qt gives a widget the focus only in an active window. Focus goes to the other field first so
    // that the edit really receives it anew.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    edit->setCursorPosition(15);
    edit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), 5);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(280, 15));
    QTest::keyClicks(edit, "34567890");
    EXPECT_EQ(edit->text(), "05 123 456 7890");
}

TEST(MaskEdit, TypedEndCountsSeparatorsOnlyBehindTypedDigits)
{
    MaskEdit edit(QStringLiteral("99.99.9999"));
    EXPECT_EQ(edit.typedEnd(), 0);
    edit.setText(QStringLiteral("03.02.2005"));
    EXPECT_EQ(edit.typedEnd(), 10);
    // The dot behind "03" counts because a digit follows; the mask's second dot does not.
    edit.setText(QStringLiteral("03.0"));
    EXPECT_EQ(edit.typedEnd(), 4);
}

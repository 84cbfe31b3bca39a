#include "common/dateedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace bovalo;

namespace
{

// A window with the date field and another field to take the focus from it.
struct DateWindow {
    QWidget window;
    QLineEdit *other = new QLineEdit(&window);
    DateEdit *edit = new DateEdit(&window);
    QLineEdit *line = edit->findChild<QLineEdit *>();

    DateWindow()
    {
        edit->move(0, 40);
        edit->resize(200, 30);
        edit->setDate(QDate(2026, 4, 16));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Clicks into the field at x from the other field, lets the focus settle, and types.
    void clickAndType(int x, const char *keys)
    {
        other->setFocus();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }
};

} // namespace

TEST(DateEdit, FocusByMouseOrKeySelectsTheWholeDate)
{
    DateWindow w;
    for (const int x : {5, 60, 150}) {
        w.other->setFocus();
        QTest::mouseClick(w.line, Qt::LeftButton, {}, QPoint(x, w.line->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.edit->hasFocus()) << x;
        EXPECT_EQ(w.line->selectedText(), QStringLiteral("16.04.2026")) << x;
    }
    w.other->setFocus();
    QTest::keyClick(w.other, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.line->selectedText(), QStringLiteral("16.04.2026"));

    // Already focused, with the cursor in the year (as after a message about the date).
    w.line->setCursorPosition(8);
    w.edit->focusWholeDate();
    EXPECT_EQ(w.line->selectedText(), QStringLiteral("16.04.2026"));
    QTest::keyClicks(w.edit, QStringLiteral("01022027"));
    EXPECT_EQ(w.edit->date(), QDate(2027, 2, 1));
}

// A date typed in one go replaces the shown one wherever the click put the cursor.
TEST(DateEdit, ADateTypedAfterAClickReplacesTheShownOne)
{
    struct Case {
        int x;
        const char *keys;
        QDate expected;
    };
    const Case cases[] = {
        {150, "15032025", QDate(2025, 3, 15)},   {5, "15.03.2025", QDate(2025, 3, 15)},
        {100, "01.12.2024", QDate(2024, 12, 1)}, {60, "1.2.2023", QDate(2023, 2, 1)},
        {150, "31122026", QDate(2026, 12, 31)},  {150, "29022024", QDate(2024, 2, 29)},
    };
    for (const Case &c : cases) {
        DateWindow w;
        w.clickAndType(c.x, c.keys);
        w.other->setFocus();
        EXPECT_EQ(w.edit->date(), c.expected) << c.keys;
        EXPECT_TRUE(w.edit->takeRejectedText().isEmpty()) << c.keys;
    }
}

// A day the month does not have is neither taken nor quietly turned into the month's last day:
// the field goes back to its date and keeps the typed one for the dialog to name.
TEST(DateEdit, AnImpossibleDateIsRejectedNotMoved)
{
    struct Case {
        const char *keys;
        const char *rejected;
    };
    const Case cases[] = {{"31022020", "31.02.2020"},
                          {"31.02.2020", "31.02.2020"},
                          {"29022021", "29.02.2021"},
                          {"31112026", "31.11.2026"}};
    for (const Case &c : cases) {
        DateWindow w;
        w.clickAndType(150, c.keys);
        w.other->setFocus();
        EXPECT_EQ(w.edit->date(), QDate(2026, 4, 16)) << c.keys;
        EXPECT_EQ(w.edit->takeRejectedText(), QString::fromLatin1(c.rejected)) << c.keys;
        EXPECT_TRUE(w.edit->takeRejectedText().isEmpty()) << c.keys;
    }

    // A day kept aside comes back when the month is corrected before the field is left.
    DateWindow w;
    w.clickAndType(150, "31022026");
    w.edit->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(w.edit, QStringLiteral("03"));
    w.other->setFocus();
    EXPECT_EQ(w.edit->date(), QDate(2026, 3, 31));
    EXPECT_TRUE(w.edit->takeRejectedText().isEmpty());
}

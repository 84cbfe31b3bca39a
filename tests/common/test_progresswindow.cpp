#include "common/progresswindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace bovalo;

namespace
{

bool waitCursorShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace

// The wait cursor shows for as long as a guard or a progress window lives, also nested.
TEST(ProgressWindow, WaitCursorForTheGuardsLifetime)
{
    ASSERT_FALSE(waitCursorShown());
    {
        WaitCursor outer;
        EXPECT_TRUE(waitCursorShown());
        {
            ProgressWindow progress(nullptr, QStringLiteral("Suchen"), ProgressWindow::Cancel::NotOffered);
            EXPECT_TRUE(waitCursorShown());
        }
        EXPECT_TRUE(waitCursorShown());
    }
    EXPECT_FALSE(waitCursorShown());
}

// Work that takes longer than a moment shows the dialog with its German texts; "Abbrechen" is
// there only when offered, and pressing it makes the next report answer false.
TEST(ProgressWindow, ShowsAfterAMomentAndCancelIsOnlyWhereOffered)
{
    for (const auto cancel : {ProgressWindow::Cancel::Offered, ProgressWindow::Cancel::NotOffered}) {
        const bool offered = cancel == ProgressWindow::Cancel::Offered;
        SCOPED_TRACE(offered);
        QWidget parent;
        parent.show();
        ProgressWindow progress(&parent, QStringLiteral("Exportieren"), cancel);
        QProgressDialog &dialog = progress.dialog();
        progress.begin(QStringLiteral("Die Exportdateien werden erstellt ..."), 4);
        EXPECT_TRUE(progress.advance(1));
        EXPECT_FALSE(dialog.isVisible()); // a blink shows no dialog
        QTest::qWait(ProgressWindow::showAfter() + 50);
        EXPECT_TRUE(progress.advance(2));
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportieren"));
        EXPECT_EQ(dialog.labelText(), QStringLiteral("Die Exportdateien werden erstellt ..."));
        EXPECT_EQ(dialog.value(), 2);
        EXPECT_EQ(dialog.maximum(), 4);
        QPushButton *button = nullptr;
        for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
            if (b->isVisible())
                button = b;
        }
        if (!offered) {
            EXPECT_EQ(button, nullptr);
            EXPECT_TRUE(progress.advance(3));
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Abbrechen"));
        button->click();
        EXPECT_FALSE(progress.advance(3));
    }
}

// The dialog shows only when the work reports: waiting in an event loop of its own (a question the
// work asks) never brings it up by a timer. When the work opens another modal window, the dialog
// steps aside, and the user sees the normal cursor over that window.
TEST(ProgressWindow, ShowsOnlyFromTheWorkAndStepsAsideForItsQuestions)
{
    QWidget parent;
    parent.show();
    ProgressWindow progress(&parent, QStringLiteral("Importieren"), ProgressWindow::Cancel::NotOffered);
    QProgressDialog &dialog = progress.dialog();
    progress.begin(QStringLiteral("Die Meldungen aus Weidlon/Zugang.in werden übernommen ..."), 3);
    QTest::qWait(ProgressWindow::showAfter() + 300);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(progress.advance(1));
    ASSERT_TRUE(dialog.isVisible());

    QDialog question(&parent);
    question.setModal(true);
    question.show();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(waitCursorShown());
    question.hide();
    EXPECT_TRUE(waitCursorShown());
    // Back only after the work has gone on for a while.
    EXPECT_TRUE(progress.advance(2));
    EXPECT_FALSE(dialog.isVisible());
    QTest::qWait(ProgressWindow::showAfter() + 50);
    EXPECT_TRUE(progress.advance(3));
    EXPECT_TRUE(dialog.isVisible());
}

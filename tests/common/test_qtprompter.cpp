/*
 * Opens real message boxes and checks their titles, captions, width and the answer each way of
 * closing them gives. Asking blocks in the box's own event loop, so every test queues a zero timer
 * first; it fires once the box is up, reads what it needs and then closes the box by key or click.
 * Only then does the call return and the collected values can be compared.
 */
#include "common/qtprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bovalo;

// Escape never picks "Ignorieren" or "Ja": a box closed without a choice gives the safe answer.
TEST(QtPrompter, EscapeGivesTheSafeAnswerAndTheTitleNamesTheKind)
{
    // Escape gives the button that does the least: No for both yes/no sets, Cancel beside Ok,
    // Later beside sending now. Where the set has neither a refusal nor a delay, as with OkIgnore
    // and OkHelp, it gives Ok.
    struct Case {
        Prompter::Kind kind;
        Prompter::Buttons buttons;
        Prompter::Button expected;
        const char *title;
    } cases[] = {
        {Prompter::Kind::Confirmation, Prompter::Buttons::OkIgnore, Prompter::Button::Ok, "Bestätigen"},
        {Prompter::Kind::Error, Prompter::Buttons::OkIgnore, Prompter::Button::Ok, "Fehler"},
        {Prompter::Kind::Confirmation, Prompter::Buttons::YesNo, Prompter::Button::No, "Bestätigen"},
        {Prompter::Kind::Confirmation, Prompter::Buttons::YesNoDefaultNo, Prompter::Button::No, "Bestätigen"},
        {Prompter::Kind::Warning, Prompter::Buttons::OkCancel, Prompter::Button::Cancel, "Warnung"},
        {Prompter::Kind::Information, Prompter::Buttons::Ok, Prompter::Button::Ok, "Information"},
        {Prompter::Kind::Error, Prompter::Buttons::OkHelp, Prompter::Button::Ok, "Fehler"},
        {Prompter::Kind::Confirmation, Prompter::Buttons::SendNowLater, Prompter::Button::Later,
         "Bestätigen"},
    };
    QtPrompter prompter;
    for (const Case &c : cases) {
        QString title;
        // Has to be queued before the question is asked, because ask does not return until the box
        // is closed. The title is captured by reference and outlives the call.
        QTimer::singleShot(0, [&title] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Read before the key press, which ends the box.
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(prompter.ask(c.kind, QStringLiteral("Text"), c.buttons), c.expected) << c.title;
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

// The question about late messages offers "Jetzt senden" and "Später" and answers with the one clicked.
TEST(QtPrompter, SendNowOrLaterShowsBothButtonsAndAnswersTheOneClicked)
{
    QtPrompter prompter;
    // The captions hold an umlaut in UTF-8, so they are turned into QStrings with fromUtf8;
    // fromLatin1 would never match the button.
    for (const char *clicked : {"Jetzt senden", "Später"}) {
        QStringList captions;
        QTimer::singleShot(0, [&captions, clicked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // All captions are gathered in a loop of their own before the click, as the click
            // closes the box.
            for (QAbstractButton *button : box->buttons())
                captions << button->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QString::fromUtf8(clicked))
                    button->click();
            }
        });
        const Prompter::Button answer = prompter.ask(Prompter::Kind::Confirmation, QStringLiteral("Text"),
                                                     Prompter::Buttons::SendNowLater);
        // The order of buttons in a QMessageBox depends on the platform's style, so the captions
        // are compared sorted.
        captions.sort();
        EXPECT_EQ(captions, QStringList({QStringLiteral("Jetzt senden"), QStringLiteral("Später")}));
        EXPECT_EQ(answer,
                  qstrcmp(clicked, "Später") == 0 ? Prompter::Button::Later : Prompter::Button::SendNow);
        // The name of an answer is the same text as the caption of its button.
        EXPECT_EQ(buttonName(answer), QString::fromUtf8(clicked));
    }
}

// A last word of one character ("!") stays on the line of the word before it; nothing else changes.
TEST(QtPrompter, ALoneLastCharacterIsBoundToTheWordBeforeIt)
{
    // The no-break space replaces the ordinary blank before the last character, so a line break
    // cannot fall there. Each line of the text is treated by itself and keeps its line end. A "!"
    // in mid-line keeps its blank, and so does " !", which has no word to be bound to.
    const QString nbsp(QChar(0x00a0));
    struct Case {
        QString text, expected;
    } cases[] = {
        {"Über dieses Tier liegen keine weiterführenden Daten vor !",
         "Über dieses Tier liegen keine weiterführenden Daten vor" + nbsp + "!"},
        {"Es ist kein Betrieb gespeichert ! Bitte nachfolgend eintragen.",
         "Es ist kein Betrieb gespeichert ! Bitte nachfolgend eintragen."},
        {"Erste Zeile ?\nZweite Zeile !", "Erste Zeile" + nbsp + "?\nZweite Zeile" + nbsp + "!"},
        {"Gespeichert !\r\n", "Gespeichert" + nbsp + "!\r\n"},
        {"Datum fehlt", "Datum fehlt"},
        {"!", "!"},
        {" !", " !"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unbreakableLastWord(c.text), c.expected) << c.text.toStdString();
}

// The box is wide enough for its title beside the window's buttons, for every kind of message, also
// for a short text; the text is shown with its last character bound.
TEST(QtPrompter, TheBoxIsWideEnoughForItsTitle)
{
    QtPrompter prompter;
    for (Prompter::Kind kind : {Prompter::Kind::Confirmation, Prompter::Kind::Error, Prompter::Kind::Warning,
                                Prompter::Kind::Information}) {
        // Starts at 0, so the width checks fail if the timer never got to measure the box.
        int width = 0;
        QString shown;
        QTimer::singleShot(0, [&width, &shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Measured while the box is on screen, when its layout has settled on a final size.
            width = box->width();
            shown = box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        prompter.ask(kind, QStringLiteral("Ja !"), Prompter::Buttons::Ok);
        const QString title = messageTitle(kind);
        // The first check compares with the program's own calculation. The second, with a bold
        // font and 100 pixels to spare, does not depend on that calculation and would notice if it
        // were too small.
        EXPECT_GE(width, messageBoxWidthForTitle(title)) << title.toStdString();
        // Wider than the title in any weight of the font, with room for the window's buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
        EXPECT_EQ(shown, QStringLiteral("Ja") + QChar(0x00a0) + QStringLiteral("!"));
    }
}

// Enter takes the default button: "Ja" of an ordinary question, "Nein" where "Nein" is the default.
TEST(QtPrompter, EnterTakesTheDefaultButton)
{
    // YesNo and YesNoDefaultNo show the same two buttons and differ only in what Enter takes.
    struct Case {
        Prompter::Buttons buttons;
        Prompter::Button expected;
    } cases[] = {
        {Prompter::Buttons::YesNo, Prompter::Button::Yes},
        {Prompter::Buttons::YesNoDefaultNo, Prompter::Button::No},
        {Prompter::Buttons::OkCancel, Prompter::Button::Ok},
    };
    QtPrompter prompter;
    for (const Case &c : cases) {
        QStringList captions;
        QTimer::singleShot(0, [&captions] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *button : box->buttons())
                captions << button->text();
            // The key goes to the box and not to a button, so the box's default decides the
            // answer.
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(prompter.ask(Prompter::Kind::Confirmation, QStringLiteral("Text"), c.buttons), c.expected)
            << qPrintable(buttonsName(c.buttons));
        captions.sort();
        // The captions of Ok and Cancel are not compared here, only the answer.
        if (c.buttons != Prompter::Buttons::OkCancel) {
            EXPECT_EQ(captions, QStringList({QStringLiteral("Ja"), QStringLiteral("Nein")}));
        }
    }
}

#pragma once

// Driving windows as a user would: controls found by their objectName, text typed, buttons
// clicked, and modal windows answered while the command that opened them waits in exec().

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace bovalo::test
{

// The control of that objectName below parent; a missing one fails the test.
template <class W = QWidget> W *child(QWidget &parent, const char *name)
{
    W *widget = parent.findChild<W *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Replaces the text of a line edit by typing, as the user would.
inline void typeInto(QWidget &parent, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(parent, name);
    if (!edit)
        return;
    edit->clear();
    edit->home(false);
    QTest::keyClicks(edit, text);
}

inline void click(QWidget &parent, const char *name)
{
    auto *button = child<QAbstractButton>(parent, name);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the visible text of a link in the view, as a user does; a text the view does not show
// fails the test.
inline void clickLink(QTextBrowser &view, const QString &text)
{
    const QTextCursor found = view.document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside = found;
    inside.setPosition(found.selectionStart() + 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(inside).center());
}

// Polls every 10 ms for a window that found() returns, runs action on it once, and gives up with a
// test failure (closing whatever modal window is open) after timeoutMs. The timer belongs to the
// application, so a poll that never ends is still cleaned up when the test run ends.
inline void pollForWindow(std::function<QWidget *()> found, std::function<void(QWidget &)> action,
                          const std::string &what, int timeoutMs)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, found, action, what, elapsed, timeoutMs] {
        if (QWidget *window = found()) {
            timer->stop();
            timer->deleteLater();
            action(*window);
            return;
        }
        if (elapsed->elapsed() > timeoutMs) {
            ADD_FAILURE() << "window " << what << " was not shown";
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start(10);
}

// Runs act on the next modal window of type W once it is shown, then makes sure it closes: a
// dialog that act leaves open is rejected.
template <class W = QDialog>
void whenModal(std::type_identity_t<std::function<void(W &)>> act, int timeoutMs = 30000)
{
    pollForWindow([]() -> QWidget * { return qobject_cast<W *>(QApplication::activeModalWidget()); },
                  [act](QWidget &window) {
                      auto &modal = static_cast<W &>(window);
                      act(modal);
                      if (auto *dialog = qobject_cast<QDialog *>(&window); dialog && dialog->isVisible())
                          dialog->reject();
                  },
                  W::staticMetaObject.className(), timeoutMs);
}

// Runs action on the dialog named objectName as soon as it is shown (polling the top-level
// windows), so a test can answer a window that a command opens with exec().
inline void whenShown(const QString &objectName, std::function<void(QDialog &)> action)
{
    pollForWindow(
        [objectName]() -> QWidget * {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(widget);
                if (dialog && dialog->isVisible() && dialog->objectName() == objectName)
                    return dialog;
            }
            return nullptr;
        },
        [action](QWidget &window) { action(static_cast<QDialog &>(window)); }, objectName.toStdString(),
        5000);
}

} // namespace bovalo::test

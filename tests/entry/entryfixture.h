#pragma once

#include "common/prompter.h"
#include "farmtest.h"
#include "store/stockrecords.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace bovalo::test
{

// An animal of the stock register that came in on in (by kindIn) and, with out, left again.
inline BestandRecord stockAnimal(const QString &lom, const QString &born, const QString &in, int kindIn,
                                 const QString &out)
{
    BestandRecord record;
    std::tie(record.LOM, record.GEB_DATR, record.DAT_EIN, record.TIER_EIN, record.DAT_AUS) =
        std::tie(lom, born, in, kindIn, out);
    return record;
}

// An installation with one bound farm (folder 1) and a short breed list; today is 15.12.2026.
class EntryTest : public FarmTest
{
protected:
    EntryTest()
    {
        state.appFolder = env.path();
        state.batchDir = env.path("CLIENT/HITBATCH");
        state.programFolder = env.path() + QLatin1Char('/');
        state.farmNumber = QStringLiteral("01 234 567 8901");
        state.folderId = 1;
        state.farmKind = 0;
        state.nameMode = 1;
        state.breeds = QStringList(99, QString());
        state.breeds[0] = QStringLiteral("Holstein-Schwarzbunt");
        state.breeds[1] = QStringLiteral("Holstein-Rotbunt");
        state.breeds[5] = QStringLiteral("Fleckvieh");
        state.openFarmFiles();
    }

    QString path(FarmFile file) const { return state.files.path(file); }
};

inline void setDate(QWidget &parent, const char *name, const QDate &date)
{
    if (auto *edit = child<QDateEdit>(parent, name))
        edit->setDate(date);
}

inline void choose(QWidget &parent, const char *name, int index)
{
    if (auto *box = child<QComboBox>(parent, name))
        box->setCurrentIndex(index);
}

// The named control holding the focus (a date control's inner line edit counts as the date control).
inline QString focused(QWidget &dialog)
{
    QWidget *widget = dialog.focusWidget();
    while (widget && widget != &dialog &&
           (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")))
        widget = widget->parentWidget();
    return widget && widget != &dialog ? widget->objectName() : QString();
}

// Moves the focus from one control to another as the user would (tab or click), so the first
// one's exit handler runs.
inline void leave(QWidget &dialog, const char *from, const char *to)
{
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    child<QWidget>(dialog, from)->setFocus();
    child<QWidget>(dialog, to)->setFocus();
    QApplication::processEvents();
}

} // namespace bovalo::test

#pragma once

// The main window as the tests start it on an installation folder.

#include "app/tmainform.h"

#include <QSize>
#include <QString>
#include <gtest/gtest.h>

namespace bovalo::test
{

// The start options of the installation in folder: run from there, on a screen of 1280 x 1024.
inline StartOptions startOptionsIn(const QString &folder)
{
    StartOptions options;
    options.currentDir = folder;
    options.programFolder = folder + "/";
    options.screenSize = QSize(1280, 1024);
    return options;
}

// A main window started and activated as the program does it; the start must succeed.
struct StartedWindow {
    explicit StartedWindow(const StartOptions &options) : form(options)
    {
        EXPECT_FALSE(form.startupFailed());
        form.firstActivation();
    }
    TMainForm form;
};

} // namespace bovalo::test

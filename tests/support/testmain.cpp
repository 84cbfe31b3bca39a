#include "scriptedprompter.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs inside one QApplication (offscreen under CTest), with a prompter that
// fails the test on any message box that a test did not expect.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

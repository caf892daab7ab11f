#include "Application.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The widgets are tested for real, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's file dialog keeps its history under the configuration folder: keep the tests' own
    // out of the user's.
    QStandardPaths::setTestModeEnabled(true);
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

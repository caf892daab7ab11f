#include "HiDpiTheme.h"

#include "Application.h"

#include "shell/ImageCatalogue.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Both are set by ctest as well; these make the program usable on its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    Application application(argc, argv);

    // Installed before anything asks for the system catalogue, and kept for the whole run.
    const HiDpiTheme theme;
    shell::ImageCatalogue::SetSystem(theme.Catalogue());

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    shell::ImageCatalogue::SetSystem(nullptr);
    return result;
}

#include "HiDpiTheme.h"

#include "Application.h"

#include "shell/ImageCatalogue.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const shell::ImageCatalogue> s_catalogue;

} // namespace

std::shared_ptr<const shell::ImageCatalogue> TestCatalogue()
{
    return s_catalogue;
}

int main(int argc, char **argv)
{
    // Both are set by ctest as well; these make the program usable on its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    Application application(argc, argv);

    // Written before any test runs, and kept for the whole run.
    const HiDpiTheme theme;
    s_catalogue = theme.Catalogue();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    s_catalogue.reset();
    return result;
}

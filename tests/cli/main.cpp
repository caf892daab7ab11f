#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The expected catalogue is built here as the program builds it, without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A suite of command-line tests over one fixture theme, built when the suite starts and let go
// when it ends, with the program run against the theme's search path. `Suite::MakeTheme()`
// builds the suite's theme.
#pragma once

#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"

#include "shell/ImageCatalogue.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace clitest {

template <typename Suite>
class ThemeSuite : public ::testing::Test, protected testsupport::SaveFolder
{
protected:
    static void SetUpTestSuite()
    {
        s_theme = Suite::MakeTheme();
        s_catalogue = s_theme->Catalogue();
    }
    static void TearDownTestSuite()
    {
        s_catalogue.reset();
        s_theme.reset();
    }

    // The entry `iconName` brought into the catalogue, or -1.
    static int EntryOf(const QString &iconName)
    {
        for (int i = 0; i < s_catalogue->Count(); ++i) {
            if (s_catalogue->At(i).iconName == iconName)
                return i;
        }
        return -1;
    }

    static inline std::unique_ptr<testsupport::FixtureTheme> s_theme;
    static inline std::shared_ptr<const shell::ImageCatalogue> s_catalogue;
    testsupport::CommandRun m_run { QStringLiteral(GLIMMERDECK_EXECUTABLE),
        s_theme->SearchPaths().first() };
};

} // namespace clitest

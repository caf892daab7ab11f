// `glimmerdeck save` against the window's save buttons. A test program of its own: it starts the
// real program, which no other window test does.
#include "SaveFixture.h"

#include "CommandRun.h"
#include "FixtureTheme.h"

#include "shell/ImageCatalogue.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;

struct SameBytesCase
{
    const char *format; // the command line's
    bool large;
    int depth; // the radio button
    bool icon;
};

// `glimmerdeck save` writes, byte for byte, the file that the window's buttons write for the
// same picture, size and depth.
TEST_F(SaveTest, CommandLineSaveWritesTheWindowsBytes)
{
    const testsupport::CommandRun run(
        QStringLiteral(GLIMMERDECK_EXECUTABLE), s_theme->SearchPaths().first());
    const QString theme = s_theme->Name();
    // The command line sees the window's catalogue, index for index.
    const testsupport::CommandResult list
        = run.Run({ QStringLiteral("list"), QStringLiteral("--theme"), theme });
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QList<QByteArray> lines = list.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), s_catalogue->Count());
    for (int i = 0; i < s_catalogue->Count(); ++i)
        ASSERT_EQ(
            lines[i].split('\t').value(2).toStdString(), s_catalogue->At(i).iconName.toStdString());

    const std::vector<SameBytesCase> cases { { "bmp4", true, 4, false }, { "bmp8", true, 8, false },
        { "bmp24", true, 24, false }, { "bmp4", false, 4, false }, { "bmp8", false, 8, false },
        { "bmp24", false, 24, false }, { "ico16", true, 4, true }, { "ico256", true, 8, true },
        { "ico16", false, 4, true }, { "ico256", false, 24, true } };
    for (const int picture : { 0, 1 }) {
        for (const SameBytesCase &c : cases) {
            SCOPED_TRACE(std::string(c.format) + (c.large ? " large" : " small") + " picture "
                + std::to_string(picture));
            ChooseSize(c.large);
            ChooseDepth(c.depth);
            PressItem(picture);
            const QString byWindow = PathOf(QStringLiteral("window"));
            const QString byCommand = PathOf(QStringLiteral("command"));
            {
                DialogAnswers answers = DialogAnswers::Confirm(byWindow);
                Click(c.icon ? Form().SBtnSaveIcon : Form().SBtnSaveBmp);
            }
            QStringList arguments { QStringLiteral("save"), QString::number(picture), byCommand,
                QStringLiteral("--format"), QString::fromLatin1(c.format),
                QStringLiteral("--theme"), theme };
            if (!c.icon && !c.large)
                arguments << QStringLiteral("--small");
            const testsupport::CommandResult saved = run.Run(arguments);
            EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
            const QByteArray expected = ReadFile(byWindow);
            EXPECT_GT(expected.size(), 0);
            EXPECT_EQ(ReadFile(byCommand), expected);
            QFile::remove(byWindow);
            QFile::remove(byCommand);
        }
    }
}

} // namespace

// Every input of the theme fuzzer's corpus, the ones it crashed on among them, replayed in the
// ordinary build: each must build a catalogue whose pictures all draw at their size.
#include "TestNames.h"
#include "ThemeInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

QStringList CorpusFiles()
{
    QStringList files;
    const QDir corpus(QStringLiteral(GLIMMERDECK_FUZZ_CORPUS));
    for (const QString &name : corpus.entryList(QDir::Files, QDir::Name))
        files.append(corpus.filePath(name));
    return files;
}

class FuzzCorpus : public ::testing::TestWithParam<QString>
{
};

TEST_P(FuzzCorpus, BuildsACatalogue)
{
    QFile input(GetParam());
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QString desktop = QIcon::themeName();
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(fuzzing::BuildCatalogue(input.readAll(), folder.path() + QLatin1String("/icons")));
    QIcon::setThemeName(desktop);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FuzzCorpus, ::testing::ValuesIn(CorpusFiles()), [](const auto &test) {
        return testsupport::Identifier(QFileInfo(test.param).fileName().toStdString());
    });

} // namespace

// Every input of the theme fuzzer's and the picture fuzzer's corpora, the ones they crashed on
// among them, replayed in the ordinary build: each must build a catalogue whose pictures all
// draw at their size, or draw at every size.
#include "PictureInput.h"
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

QStringList CorpusFiles(const QString &folder)
{
    QStringList files;
    const QDir corpus(folder);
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

std::string InputName(const ::testing::TestParamInfo<QString> &test)
{
    return testsupport::Identifier(QFileInfo(test.param).fileName().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzCorpus,
    ::testing::ValuesIn(CorpusFiles(QStringLiteral(GLIMMERDECK_FUZZ_CORPUS))), InputName);

class PictureFuzzCorpus : public ::testing::TestWithParam<QString>
{
};

TEST_P(PictureFuzzCorpus, DrawsAtEverySize)
{
    QFile input(GetParam());
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(fuzzing::DrawPicture(input.readAll(), folder.path()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, PictureFuzzCorpus,
    ::testing::ValuesIn(CorpusFiles(QStringLiteral(GLIMMERDECK_PICTURE_FUZZ_CORPUS))), InputName);

} // namespace

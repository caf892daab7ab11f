// An icon theme written by the test, with every picture at 16, 32 and 64 pixels. Each file is
// a checkerboard of single pixels in two colours that name the file's size, so a test can tell
// which file a picture came from and whether it was scaled on the way.
#pragma once

#include "FixtureTheme.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace shell {
class ImageCatalogue;
}

class HiDpiTheme
{
public:
    static constexpr int kSizes[] = { 16, 32, 64 };
    // In catalogue order: a document, a folder, a drive.
    static constexpr int kPictureCount = 3;

    HiDpiTheme();

    QString Name() const { return m_theme.Name(); }
    QStringList SearchPaths() const { return m_theme.SearchPaths(); }
    std::shared_ptr<const shell::ImageCatalogue> Catalogue() const { return m_theme.Catalogue(); }

    // The two colours of the checkerboard of picture `index` in its `size` file: `Even` where
    // x + y is even.
    static QColor Even(int index, int size);
    static QColor Odd(int index, int size);
    static QImage Picture(int index, int size);

private:
    testsupport::FixtureTheme m_theme;
};

// The catalogue of the theme the tests' main writes, for the whole run.
std::shared_ptr<const shell::ImageCatalogue> TestCatalogue();

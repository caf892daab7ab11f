// The small icon theme most shell tests share: a few places, devices and file types at 16, 32
// and 48 pixels, with duplicates made by symbolic links.
#pragma once

#include "SearchPath.h"
#include "shell/ImageCatalogue.h"

#include <QColor>

#include <memory>

namespace shell::testing {

struct FixtureColours
{
    static inline const QColor folder16 { 100, 0, 0 };
    static inline const QColor folder32 { 200, 0, 0 };
    static inline const QColor document { 200, 60, 20, 127 }; // just below the mask's 128
    static inline const QColor harddisk { 0, 160, 0, 128 }; // just opaque enough
    static inline const QColor printer { 220, 220, 0 }; // 32 x 16, not square
    static inline const QColor image48 { 0, 0, 200 };
    static inline const QColor floppy { 0, 200, 200 };
};

class CatalogueFixture
{
public:
    CatalogueFixture();
    QStringList SearchPaths() const { return { path.Path() }; }
    std::shared_ptr<const ImageCatalogue> Build(int largeSize = 32) const;

    testsupport::SearchPath path;
};

// The entry brought by `iconName`, or -1.
int IndexOf(const ImageCatalogue &catalogue, const char *iconName);

// Each entry's file is the file its name leads to at `largeSize` in the catalogue's theme read
// from `searchPaths`, with every link resolved as the system resolves it.
void ExpectFilesWhereNamesLead(
    const ImageCatalogue &catalogue, const QStringList &searchPaths, int largeSize = 32);

// Built once per test program; the theme folder lives as long as the program.
const CatalogueFixture &SharedFixture();
std::shared_ptr<const ImageCatalogue> SharedCatalogue();

} // namespace shell::testing

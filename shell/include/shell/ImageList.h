// An image list object over the system image catalogue at one picture size. It shares the
// catalogue and never changes it; its image size is read once, when it is attached.
#pragma once

#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace shell {

class ImageCatalogue;

class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject *owner = nullptr);
    ~ImageList() override;

    // Attaches the shared catalogue at `pictureSize`; null leaves the object without one.
    void Attach(std::shared_ptr<const ImageCatalogue> catalogue, int pictureSize);
    bool HasHandle() const { return static_cast<bool>(m_catalogue); }
    int Width() const { return m_width; } // 16 until attached
    int Height() const { return m_height; } // 16 until attached
    int Count() const; // 0 without a catalogue; asked anew at every call
    QString TypeName(int index) const;
    // For the list view: the picture at this list's size (cached per index).
    QIcon Icon(int index) const;
    // The list shows at most `count` of its pictures at `ratio` device pixels per pixel: the
    // catalogue keeps room for that many rendered pictures of this list's size.
    void KeepShown(int count, qreal ratio) const;
    // Keeps `pictures`, decoded elsewhere for this list's size at `ratio` device pixels per
    // pixel (picture i at place i), as if the list had drawn them.
    void Keep(const std::vector<QImage> &pictures, qreal ratio) const;

    // Draws picture `index` at (0, 0) through its alpha onto `target`; nothing for an index
    // outside the list. The caller has sized `target` to Width() x Height().
    void Draw(int index, raster::Bitmap &target) const;
    // Picture `index` as an icon: a colour bitmap of this list's size and a 1-bit mask
    // (transparent where alpha < 128, colour black there). Empty for a bad index or no catalogue.
    raster::UniqueIcon GetIcon(int index) const;

private:
    std::shared_ptr<const ImageCatalogue> m_catalogue;
    int m_width = 16;
    int m_height = 16;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

struct SystemImageLists
{
    ImageList *large = nullptr; // owned by the owner passed to CreateImages
    ImageList *small = nullptr;
};

// Makes both image list objects, owned by `owner`, attached to `catalogue` at `largeSize` and
// `smallSize`. Without an owner it makes neither: both are null.
SystemImageLists CreateImages(QObject *owner,
    const std::shared_ptr<const ImageCatalogue> &catalogue, int largeSize, int smallSize);

// Sizes `bitmap` to the list's image size (height first, then width) and draws picture
// `index` into it. Without a catalogue the bitmap is left unchanged. Returns `bitmap`.
raster::Bitmap &GetImage(const ImageList &list, int index, raster::Bitmap &bitmap);

// Converts a bitmap or an icon for display; a null image when there is nothing to show or no
// memory for the picture.
QImage ToQImage(const raster::Bitmap &bitmap);
QImage ToQImage(raster::HIcon icon); // through its mask: transparent where the mask is set

} // namespace shell

#include "shell/ImageList.h"

#include "shell/ImageCatalogue.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace shell {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u; // alpha 255
// The icons kept for the list view, by index, before they are all let go: more than a
// maximised 4K window shows.
constexpr std::size_t kKeptIcons = 8192;

// An icon whose picture is rendered the first time it is painted, so that filling a list
// view with every entry of the catalogue loads no file until the item is on screen.
class CatalogueIconEngine final : public QIconEngine
{
public:
    CatalogueIconEngine(std::shared_ptr<const ImageCatalogue> catalogue, int index, int size)
        : m_catalogue(std::move(catalogue)), m_index(index), m_size(size)
    { }

    // A high-density screen asks for more device pixels than the list's size: they are drawn
    // from the theme's file for that many pixels, not scaled up from the list's picture.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return QSize(Side(size), Side(size));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` in device pixels. The catalogue keeps each size it has rendered, so a picture is
    // decoded once however often it is painted.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        QPixmap pixmap = QPixmap::fromImage(m_catalogue->Render(m_index, Side(size)));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(m_size, m_size) };
    }
    QString key() const override { return QStringLiteral("glimmerdeck-catalogue"); }
    QIconEngine *clone() const override { return new CatalogueIconEngine(*this); }
    bool isNull() override { return false; }

private:
    int Side(const QSize &size) const
    {
        return size.isEmpty() ? m_size : std::min(size.width(), size.height());
    }

    std::shared_ptr<const ImageCatalogue> m_catalogue;
    int m_index;
    int m_size;
};

std::int32_t BitmapSide(raster::HBitmap bitmap, bool height)
{
    raster::DibSection description;
    if (raster::GetObject(bitmap, raster::kBitmapDescSize, &description) == 0)
        return 0;
    return height ? description.dsBm.bmHeight : description.dsBm.bmWidth;
}

} // namespace

struct ImageList::Cache
{
    std::unordered_map<int, QIcon> icons;
};

ImageList::ImageList(QObject *owner) : QObject(owner), m_cache(std::make_unique<Cache>()) { }

ImageList::~ImageList() = default;

void ImageList::Attach(std::shared_ptr<const ImageCatalogue> catalogue, int pictureSize)
{
    m_cache->icons.clear();
    m_catalogue = std::move(catalogue);
    if (m_catalogue && pictureSize > 0) {
        m_width = pictureSize;
        m_height = pictureSize;
    }
}

int ImageList::Count() const
{
    return m_catalogue ? m_catalogue->Count() : 0;
}

QString ImageList::TypeName(int index) const
{
    return m_catalogue ? m_catalogue->At(index).typeName : QString();
}

QIcon ImageList::Icon(int index) const
{
    if (!m_catalogue || index < 0 || index >= m_catalogue->Count())
        return {};
    auto found = m_cache->icons.find(index);
    if (found == m_cache->icons.end()) {
        // Icons are cheap to make again: a list scrolled end to end keeps no icon per item.
        if (m_cache->icons.size() >= kKeptIcons)
            m_cache->icons.clear();
        found = m_cache->icons
                    .emplace(index, QIcon(new CatalogueIconEngine(m_catalogue, index, m_width)))
                    .first;
    }
    return found->second;
}

void ImageList::KeepShown(int count, qreal ratio) const
{
    if (m_catalogue)
        m_catalogue->KeepShown(DeviceSide(m_width, ratio), count);
}

void ImageList::Keep(const std::vector<QImage> &pictures, qreal ratio) const
{
    if (!m_catalogue)
        return;
    const int side = DeviceSide(m_width, ratio);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        m_catalogue->Keep(static_cast<int>(i), side, pictures[i]);
}

void ImageList::Draw(int index, raster::Bitmap &target) const
{
    if (!m_catalogue || index < 0 || index >= m_catalogue->Count())
        return;
    const QImage picture = m_catalogue->Render(index, m_width);
    if (picture.isNull())
        return;
    target.DrawArgb(reinterpret_cast<const std::uint32_t *>(picture.constBits()), picture.width(),
        picture.height(), static_cast<std::int32_t>(picture.bytesPerLine()));
}

raster::UniqueIcon ImageList::GetIcon(int index) const
{
    if (!m_catalogue || index < 0 || index >= m_catalogue->Count())
        return {};
    const QImage picture = m_catalogue->Render(index, m_width);
    if (picture.isNull())
        return {};

    // Transparent in the mask below alpha 128, black there: the raster layer's rule for icons.
    return raster::UniqueIcon(
        raster::CreateIconFromArgb(reinterpret_cast<const std::uint32_t *>(picture.constBits()),
            picture.width(), picture.height(), static_cast<std::int32_t>(picture.bytesPerLine())));
}

SystemImageLists CreateImages(QObject *owner,
    const std::shared_ptr<const ImageCatalogue> &catalogue, int largeSize, int smallSize)
{
    // Without an owner nothing would free them.
    if (!owner)
        return {};
    SystemImageLists lists;
    lists.large = new ImageList(owner);
    lists.large->Attach(catalogue, largeSize);
    lists.small = new ImageList(owner);
    lists.small->Attach(catalogue, smallSize);
    return lists;
}

raster::Bitmap &GetImage(const ImageList &list, int index, raster::Bitmap &bitmap)
{
    if (!list.HasHandle())
        return bitmap;
    bitmap.SetHeight(list.Height());
    bitmap.SetWidth(list.Width());
    list.Draw(index, bitmap);
    return bitmap;
}

QImage ToQImage(const raster::Bitmap &bitmap)
{
    if (!bitmap.HasStore())
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull()) // out of memory
        return image;
    // Whole rows of 0xFFRRGGBB, which is how Qt keeps this format.
    raster::CopyArgb(bitmap.Handle(), reinterpret_cast<std::uint32_t *>(image.bits()),
        image.width(), image.height(), static_cast<std::int32_t>(image.bytesPerLine()));
    return image;
}

QImage ToQImage(raster::HIcon icon)
{
    raster::IconInfo info;
    if (!raster::GetIconInfo(icon, &info))
        return {};
    // GetIconInfo hands us copies to delete.
    const raster::UniqueBitmap colour(info.hbmColor);
    const raster::UniqueBitmap mask(info.hbmMask);
    const std::int32_t width = BitmapSide(mask.get(), false);
    const std::int32_t maskHeight = BitmapSide(mask.get(), true);
    // A monochrome icon keeps the AND mask above the XOR picture in one bitmap twice as high.
    const bool monochrome = !colour;
    const std::int32_t height = monochrome ? maskHeight / 2 : maskHeight;
    if (width <= 0 || height <= 0)
        return {};

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) // out of memory
        return image;
    std::vector<std::uint32_t> maskPixels(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(maskHeight));
    raster::CopyArgb(mask.get(), maskPixels.data(), width, maskHeight, width * 4);
    if (!monochrome)
        raster::CopyArgb(colour.get(), reinterpret_cast<std::uint32_t *>(image.bits()), width,
            height, static_cast<std::int32_t>(image.bytesPerLine()));
    const auto bitSet = [&](std::int32_t x, std::int32_t y) {
        return (maskPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                    + static_cast<std::size_t>(x)]
                   & 0x00FFFFFFu)
            != 0;
    };
    for (std::int32_t y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t rgb
                = monochrome ? (bitSet(x, y + height) ? 0x00FFFFFFu : 0u) : (row[x] & 0x00FFFFFFu);
            row[x] = bitSet(x, y) ? rgb : (kOpaque | rgb);
        }
    }
    return image;
}

} // namespace shell

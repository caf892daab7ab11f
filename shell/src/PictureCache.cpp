#include "PictureCache.h"

#include "PictureLoad.h"

#include "shell/ImageCatalogue.h"

#include <QPainter>
#include <QScopeGuard>

#include <utility>

namespace shell {

namespace {

// The listener of the picture this thread renders now, set by RenderPicture for its call.
thread_local const ImageCatalogue::UnreadableListener *t_unreadable = nullptr;

const ImageCatalogue::UnreadableListener &Unreadable()
{
    static const ImageCatalogue::UnreadableListener none;
    return t_unreadable ? *t_unreadable : none;
}

// The picture in `path` fitted into size x size, aspect kept. Null when the file is not a
// picture that can be drawn; the listener hears of that, and of a picture drawn without the
// files it names.
QImage LoadPicture(const QString &path, int size)
{
    LoadedPicture loaded = LoadPictureFile(path, size);
    if (!loaded.problem.isEmpty() && !path.isEmpty() && Unreadable())
        Unreadable()(path, loaded.problem);
    return std::move(loaded.image);
}

} // namespace

QImage PictureCache::Find(int index, int size)
{
    const auto found = m_byKey.find(Key(index, size));
    if (found == m_byKey.end())
        return {};
    m_recent.splice(m_recent.begin(), m_recent, found->second);
    return found->second->picture;
}

void PictureCache::Insert(int index, int size, const QImage &picture)
{
    const std::uint64_t key = Key(index, size);
    if (const auto found = m_byKey.find(key); found != m_byKey.end()) {
        m_bytes -= BytesOf(found->second->picture);
        m_recent.erase(found->second);
        m_byKey.erase(found);
    }
    m_recent.push_front(Kept { key, picture });
    m_byKey.emplace(key, m_recent.begin());
    m_bytes += BytesOf(picture);
    Trim();
}

void PictureCache::SetRoom(int size, int count)
{
    if (count > 0 && size > 0)
        m_rooms[size] = static_cast<std::size_t>(count) * static_cast<std::size_t>(size)
            * static_cast<std::size_t>(size) * 4;
    else
        m_rooms.erase(size);
    std::size_t budget = 0;
    for (const auto &[side, bytes] : m_rooms)
        budget += bytes;
    m_budget = m_rooms.empty() ? m_defaultBudget : budget;
    Trim();
}

void PictureCache::Trim()
{
    while (m_bytes > m_budget && m_recent.size() > 1) {
        const Kept &oldest = m_recent.back();
        m_bytes -= BytesOf(oldest.picture);
        m_byKey.erase(oldest.key);
        m_recent.pop_back();
    }
}

QImage RenderPicture(
    const QString &path, int size, const ImageCatalogue::UnreadableListener &unreadable)
{
    const QImage picture = [&] {
        const auto previous = std::exchange(t_unreadable, &unreadable);
        const auto restore = qScopeGuard([&] { t_unreadable = previous; });
        return LoadPicture(path, size);
    }();
    QImage result;
    if (picture.size() == QSize(size, size)) {
        result = picture.convertToFormat(QImage::Format_ARGB32);
    } else {
        // Not square, or nothing to load: centred on a transparent square.
        QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        if (!picture.isNull()) {
            QPainter painter(&canvas);
            painter.drawImage((size - picture.width()) / 2, (size - picture.height()) / 2, picture);
        }
        result = canvas.convertToFormat(QImage::Format_ARGB32);
    }
    result.setDevicePixelRatio(1.0);
    return result;
}

} // namespace shell

// The pictures the catalogue has rendered, by entry and size, within a budget of bytes: when a
// new one would pass it, those used longest ago are let go, so memory follows what the list
// shows, not what it ever showed.
#pragma once

#include "shell/ImageCatalogue.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace shell {

class PictureCache
{
public:
    // Until a window says what it shows (SetRoom): room for every picture a maximised window on a
    // 3840 x 2160 screen shows in the icon view (32 pixels, at most 49 x 27 cells: 5.2 MiB) and in
    // the list view (16 pixels, at most 60 x 109 cells: 6.4 MiB), with room to spare for larger
    // pictures. A screen of more device pixels per pixel shows fewer cells of larger pictures:
    // about the same bytes.
    static constexpr std::size_t kDefaultBudget = std::size_t { 16 } << 20;

    explicit PictureCache(std::size_t budget = kDefaultBudget)
        : m_defaultBudget(budget), m_budget(budget)
    { }

    // Room for `count` pictures of `size` x `size` pixels: what a window shows of that size.
    // Once any size has room declared, the budget is the sum of the rooms declared, not the one
    // given at construction, so memory follows the windows, not the largest screen; a count of
    // 0 takes that size's room back. Pictures past the new budget go at once.
    void SetRoom(int size, int count);

    // The picture of `index` at `size`, which becomes the most recently used; null when the
    // cache does not hold it.
    QImage Find(int index, int size);
    // Whether the picture of `index` at `size` is kept; its place among the recent stays.
    bool Holds(int index, int size) const { return m_byKey.count(Key(index, size)) != 0; }
    // Keeps `picture` as the most recently used, letting the least recently used go while the
    // pictures kept pass the budget (never the one just added).
    void Insert(int index, int size, const QImage &picture);

    std::size_t Bytes() const { return m_bytes; }
    std::size_t Count() const { return m_byKey.size(); }

private:
    struct Kept
    {
        std::uint64_t key;
        QImage picture;
    };
    static std::uint64_t Key(int index, int size)
    {
        return (std::uint64_t { static_cast<std::uint32_t>(index) } << 32)
            | static_cast<std::uint32_t>(size);
    }
    static std::size_t BytesOf(const QImage &picture)
    {
        return static_cast<std::size_t>(picture.sizeInBytes());
    }

    void Trim();

    std::size_t m_defaultBudget;
    std::size_t m_budget;
    std::unordered_map<int, std::size_t> m_rooms; // bytes by picture size
    std::size_t m_bytes = 0;
    std::list<Kept> m_recent; // most recently used first
    std::unordered_map<std::uint64_t, std::list<Kept>::iterator> m_byKey;
};

// The picture in `path` rendered as the catalogue gives it: non-premultiplied ARGB32 of exactly
// size x size pixels, device pixel ratio 1, the picture fitted in (vector pictures drawn at
// that size, others scaled smoothly) and centred on transparency. Transparent when the file is
// not a picture Qt can read; then `unreadable`, if set, is told the file and Qt's reason.
QImage RenderPicture(
    const QString &path, int size, const ImageCatalogue::UnreadableListener &unreadable);

} // namespace shell

// What the catalogue's two threads share: the pictures the preparing thread renders ahead of
// the window's first paint, and the lock over the theme's tables and the pictures kept.
#pragma once

#include "shell/ImageCatalogue.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace shell {

class PictureCache;

struct ImageCatalogue::Ahead
{
    using Key = std::pair<int, int>; // index, size
    static constexpr Key kNone { -1, 0 };

    // The first pictures rendered ahead: until the window says what its first view shows,
    // `count`; then what it says, or none if it shows another size.
    int End() const
    {
        if (shownSize == 0)
            return count;
        return shownSize == size ? shownCount : 0;
    }

    // Renders the picture of `index` at `side` pixels from `path` with `held` let go meanwhile,
    // `slot` (one of the two below) telling the other thread which picture it is, and keeps it.
    // What rendering throws is passed on once the slot is free again.
    QImage Render(std::unique_lock<std::mutex> &held, Key &slot, PictureCache &pictures, int index,
        int side, const QString &path);

    std::mutex lock;
    std::condition_variable rendered; // the preparing thread has finished a picture
    Key rendering = kNone; // the picture the preparing thread renders now
    Key renderingHere = kNone; // the picture the catalogue's own thread renders now
    int size = 0;
    int count = 0;
    int shownSize = 0;
    int shownCount = 0;
    bool stop = false;
};

} // namespace shell

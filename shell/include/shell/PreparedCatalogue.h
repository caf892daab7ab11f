// The system catalogue made on a thread of its own while the window is set up, with the
// pictures of the window's first view decoded there ahead of its first paint. The thread
// builds the catalogue, looks up the files of those pictures while it alone holds it, and hands
// it over whole; it then decodes those files into pictures of its own and hands them over too.
// It keeps nothing it has handed over, so the two threads never share the catalogue; they share
// only which of the first pictures each decodes (one atomic word).
#pragma once

#include "shell/ImageCatalogue.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace shell {

class PreparedCatalogue
{
public:
    // What the window shows first.
    struct Plan
    {
        int largeSize = ImageCatalogue::kDefaultLargeSize; // of the catalogue
        int pictureSize = 0; // of the first view's pictures, in pixels
        qreal ratio = 1.0; // device pixels per pixel of the screen they are drawn for
        int count = 0; // how many pictures, from index 0
    };
    // Decodes a picture file at size x size device pixels.
    using Decoder = std::function<QImage(const QString &path, int size)>;
    // Runs `work` on a thread of its own; throws std::system_error when no thread can be made.
    using Starter = std::function<std::thread(std::function<void()> work)>;
    // How the work is done; each step unset is the program's own.
    struct Steps
    {
        ImageCatalogue::Builder build; // the desktop's catalogue (ImageCatalogue::DesktopBuilder)
        Decoder decode; // as the catalogue renders, telling nobody of an unreadable file
        Starter start; // a std::thread
    };

    // Starts the work. Where no thread can be started, the catalogue is built on this thread
    // when it is asked for, and no picture is decoded ahead.
    explicit PreparedCatalogue(const Plan &plan, Steps steps = {});
    // A catalogue made already (null for none), handed over as it is, with no pictures.
    explicit PreparedCatalogue(std::shared_ptr<const ImageCatalogue> catalogue);
    // Stops the thread after the picture it decodes, and waits for it.
    ~PreparedCatalogue();
    PreparedCatalogue(const PreparedCatalogue &) = delete;
    PreparedCatalogue &operator=(const PreparedCatalogue &) = delete;

    // The catalogue at `largeSize`, waited for; what the build threw is thrown here, as it
    // would have been on this thread. At another size than planned it is built anew here,
    // and the pictures decoded ahead are let go. Every later call gives the same catalogue.
    std::shared_ptr<const ImageCatalogue> Catalogue(int largeSize);
    // The first view's pictures, picture i at place i, if they are decoded for `size` pixels
    // at `ratio` device pixels per pixel and for the catalogue handed over; otherwise none, and
    // the thread stops. Meanwhile this thread renders, through the catalogue, the first view's
    // pictures the other has not begun, from the last one back, and waits only for the one it
    // decodes. Once; after that, none.
    std::vector<QImage> Pictures(int size, qreal ratio);
    // Tells the thread to stop after the picture it decodes now; does not wait.
    void Stop();

private:
    void Work();
    int Side() const;
    // Takes the first (the thread) or else the last (the window's thread) of the first view's
    // pictures that neither has taken yet; false when there is none.
    bool Claim(bool first, int &index);
    // No picture from `end` on is left to take.
    void Limit(int end);

    Plan m_plan;
    Steps m_steps;
    std::promise<std::shared_ptr<const ImageCatalogue>> m_building;
    std::promise<std::vector<QImage>> m_decoding;
    std::future<std::shared_ptr<const ImageCatalogue>> m_built; // until taken
    std::future<std::vector<QImage>> m_decoded; // until taken
    std::shared_ptr<const ImageCatalogue> m_catalogue; // once taken
    bool m_taken = false;
    // The first picture not taken from the front, and the end of those not taken from the back.
    std::atomic<std::uint64_t> m_unclaimed;
    std::thread m_worker;
};

} // namespace shell

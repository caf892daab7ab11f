#include "shell/PreparedCatalogue.h"

#include "PictureCache.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace shell {

namespace {

constexpr std::uint64_t Unclaimed(int front, int end)
{
    return std::uint64_t { static_cast<std::uint32_t>(front) } << 32
        | static_cast<std::uint32_t>(end);
}
constexpr int Front(std::uint64_t unclaimed)
{
    return static_cast<int>(unclaimed >> 32);
}
constexpr int End(std::uint64_t unclaimed)
{
    return static_cast<int>(unclaimed & 0xFFFFFFFFu);
}

} // namespace

PreparedCatalogue::PreparedCatalogue(const Plan &plan, Steps steps)
    : m_plan(plan), m_steps(std::move(steps)), m_unclaimed(Unclaimed(0, std::max(plan.count, 0)))
{
    if (!m_steps.build)
        m_steps.build = ImageCatalogue::DesktopBuilder();
    if (!m_steps.decode)
        m_steps.decode
            = [](const QString &path, int size) { return RenderPicture(path, size, {}); };
    if (!m_steps.start)
        m_steps.start = [](std::function<void()> work) { return std::thread(std::move(work)); };
    m_built = m_building.get_future();
    m_decoded = m_decoding.get_future();
    try {
        m_worker = m_steps.start([this] { Work(); });
    } catch (const std::system_error &) {
        // Made on this thread when asked for, as if it had never been prepared.
        m_built = {};
        m_decoded = {};
    }
}

PreparedCatalogue::PreparedCatalogue(std::shared_ptr<const ImageCatalogue> catalogue)
    : m_catalogue(std::move(catalogue)), m_taken(true), m_unclaimed(0)
{ }

PreparedCatalogue::~PreparedCatalogue()
{
    Stop();
    if (m_worker.joinable())
        m_worker.join();
}

void PreparedCatalogue::Stop()
{
    Limit(0);
}

void PreparedCatalogue::Limit(int end)
{
    std::uint64_t unclaimed = m_unclaimed.load();
    while (End(unclaimed) > end
        && !m_unclaimed.compare_exchange_weak(
            unclaimed, Unclaimed(Front(unclaimed), std::max(end, Front(unclaimed))))) { }
}

bool PreparedCatalogue::Claim(bool first, int &index)
{
    std::uint64_t unclaimed = m_unclaimed.load();
    int front = 0;
    int end = 0;
    do {
        front = Front(unclaimed);
        end = End(unclaimed);
        if (front >= end)
            return false;
    } while (!m_unclaimed.compare_exchange_weak(
        unclaimed, first ? Unclaimed(front + 1, end) : Unclaimed(front, end - 1)));
    index = first ? front : end - 1;
    return true;
}

int PreparedCatalogue::Side() const
{
    return DeviceSide(m_plan.pictureSize, m_plan.ratio);
}

void PreparedCatalogue::Work()
{
    std::shared_ptr<const ImageCatalogue> catalogue;
    try {
        catalogue = m_steps.build(m_plan.largeSize);
    } catch (...) {
        Limit(0);
        m_building.set_exception(std::current_exception());
        m_decoding.set_value({});
        return;
    }
    // Looked up while the catalogue is this thread's alone: the look-up fills its tables.
    const int side = Side();
    std::vector<QString> files;
    try {
        const int count = catalogue && side > 0 ? std::min(m_plan.count, catalogue->Count()) : 0;
        for (int i = 0; i < count; ++i)
            files.push_back(catalogue->PictureFile(i, side));
    } catch (...) {
        // Out of memory, say: the window draws its pictures itself.
        files.clear();
    }
    Limit(static_cast<int>(files.size()));
    m_building.set_value(std::move(catalogue));

    std::vector<QImage> pictures;
    try {
        // Taken in order, so that picture i is at place i.
        for (int index = 0; Claim(true, index);)
            pictures.push_back(m_steps.decode(files[static_cast<std::size_t>(index)], side));
    } catch (...) {
        // The window decodes the rest, and meets the error itself if it is the file's.
    }
    m_decoding.set_value(std::move(pictures));
}

std::shared_ptr<const ImageCatalogue> PreparedCatalogue::Catalogue(int largeSize)
{
    if (m_taken)
        return m_catalogue;
    if (!m_built.valid()) {
        // No thread: made here.
        m_catalogue = m_steps.build(largeSize);
    } else if (largeSize == m_plan.largeSize) {
        m_catalogue = m_built.get();
    } else {
        // Its pictures are not the ones this catalogue will show.
        Stop();
        m_decoded = {};
        m_built.get();
        m_catalogue = m_steps.build(largeSize);
    }
    m_taken = true;
    return m_catalogue;
}

std::vector<QImage> PreparedCatalogue::Pictures(int size, qreal ratio)
{
    if (!m_decoded.valid() || !m_taken)
        return {};
    if (!m_catalogue || size != m_plan.pictureSize || DeviceSide(size, ratio) != Side()) {
        Stop();
        m_decoded = {};
        return {};
    }
    // Drawn here, and kept by the catalogue, while the other thread decodes from the front.
    for (int index = 0; Claim(false, index);)
        m_catalogue->Render(index, Side());
    return m_decoded.get();
}

} // namespace shell

#include "shell/PreparedCatalogue.h"

#include "PictureCache.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace shell {

PreparedCatalogue::PreparedCatalogue(const Plan &plan, Steps steps)
    : m_plan(plan), m_steps(std::move(steps))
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
    : m_catalogue(std::move(catalogue)), m_taken(true)
{ }

PreparedCatalogue::~PreparedCatalogue()
{
    Stop();
    if (m_worker.joinable())
        m_worker.join();
}

void PreparedCatalogue::Stop()
{
    m_stop.store(true, std::memory_order_relaxed);
}

int PreparedCatalogue::Side() const
{
    return qRound(m_plan.pictureSize * m_plan.ratio);
}

void PreparedCatalogue::Work()
{
    std::shared_ptr<const ImageCatalogue> catalogue;
    try {
        catalogue = m_steps.build(m_plan.largeSize);
    } catch (...) {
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
    m_building.set_value(std::move(catalogue));

    std::vector<QImage> pictures;
    try {
        for (const QString &file : files) {
            if (m_stop.load(std::memory_order_relaxed))
                break;
            pictures.push_back(m_steps.decode(file, side));
        }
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
    if (size != m_plan.pictureSize || qRound(size * ratio) != Side()) {
        Stop();
        m_decoded = {};
        return {};
    }
    return m_decoded.get();
}

} // namespace shell

// What the encoding tests share: a recorded message box with leak checks, test names, readers
// of little-endian fields and a stream that runs full.
#pragma once

#include "LeakGuard.h"
#include "SamplePicture.h"
#include "encoding/Messages.h"
#include "encoding/Stream.h"
#include "raster/Gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace testsupport {

// Records the messages shown and checks that no graphics object outlives the test.
class Recording
{
public:
    Recording()
        : m_previous(encoding::SetMessageHandler(
            [this](const std::string &text) { messages.push_back(text); }))
    { }
    ~Recording() { encoding::SetMessageHandler(std::move(m_previous)); }
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    void ExpectNoLeaks() const { m_leaks.ExpectNoLeaks(); }

    std::vector<std::string> messages;

private:
    LeakGuard m_leaks;
    encoding::MessageHandler m_previous;
};

template <typename Base> class RecordingTestBase : public Base
{
protected:
    void TearDown() override { recording.ExpectNoLeaks(); }
    Recording recording;
};
using RecordingTest = RecordingTestBase<::testing::Test>;
template <typename Param>
using RecordingParamTest = RecordingTestBase<::testing::TestWithParam<Param>>;

// Test names for a table of plain numbers: "colours16", "colours_minus2".
inline auto NumberNames(std::string prefix)
{
    return [prefix](const auto &test) {
        const auto value = test.param;
        if constexpr (std::is_signed_v<decltype(value)>)
            if (value < 0)
                return prefix + "_minus" + std::to_string(-value);
        return prefix + std::to_string(value);
    };
}

inline std::uint32_t U32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return std::uint32_t { b.at(at) } | std::uint32_t { b.at(at + 1) } << 8
        | std::uint32_t { b.at(at + 2) } << 16 | std::uint32_t { b.at(at + 3) } << 24;
}
inline std::uint16_t U16(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline std::int32_t S32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return static_cast<std::int32_t>(U32(b, at));
}

// Stores at most `capacity` bytes in all, like a full disk.
class ShortStream final : public encoding::OutputStream
{
public:
    explicit ShortStream(std::size_t capacity) : m_capacity(capacity) { }
    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        const auto n = std::min(bytes.size(), m_capacity - stored.size());
        stored.insert(stored.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    std::vector<std::uint8_t> stored;

private:
    std::size_t m_capacity;
};

} // namespace testsupport

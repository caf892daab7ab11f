/*
 * WriteBuffer turns any short write into StreamWriteError. MemoryStream appends every byte and
 * reports the full length, so it never raises that error.
 */
#include "encoding/Stream.h"

namespace encoding {

void WriteBuffer(OutputStream &stream, std::span<const std::uint8_t> bytes)
{
    if (stream.Write(bytes) != bytes.size())
        throw StreamWriteError();
}

std::size_t MemoryStream::Write(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return bytes.size();
}

} // namespace encoding

// Byte output for the writers: a plain block write that reports how much it stored.
// The writers check every count and throw StreamWriteError on a short write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace encoding {

class StreamWriteError : public std::runtime_error
{
public:
    StreamWriteError() : std::runtime_error("Stream write error") { }
};

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // Stores up to bytes.size() bytes; returns how many were stored.
    virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;
};

// Writes all of `bytes` or throws StreamWriteError.
void WriteBuffer(OutputStream &stream, std::span<const std::uint8_t> bytes);

// Collects everything in memory (tests, benchmarks).
class MemoryStream final : public OutputStream
{
public:
    std::size_t Write(std::span<const std::uint8_t> bytes) override;
    const std::vector<std::uint8_t> &Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace encoding

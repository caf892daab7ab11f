// Little-endian fields written one by one into a byte block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace encoding::detail {

inline void Put8(std::span<std::uint8_t> block, std::size_t offset, std::uint8_t value)
{
    block[offset] = value;
}

// Low byte first: 0x1234 is stored as 34 12. The caller keeps offset + 2 within the block.
inline void Put16(std::span<std::uint8_t> block, std::size_t offset, std::uint16_t value)
{
    block[offset] = static_cast<std::uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Byte i holds bits 8i to 8i + 7, so 0x01020304 is stored as 04 03 02 01.
inline void Put32(std::span<std::uint8_t> block, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// The two's-complement bits are written unchanged: -1 becomes FF FF FF FF.
inline void PutS32(std::span<std::uint8_t> block, std::size_t offset, std::int32_t value)
{
    Put32(block, offset, static_cast<std::uint32_t>(value));
}

} // namespace encoding::detail

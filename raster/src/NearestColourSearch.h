// The colour tables that are not public (black and white) and the nearest-entry search of the
// paletted copies and draws, for whole pictures at a time.
#pragma once

#include "raster/ColourTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace raster::detail {

const std::array<Rgb, 2> &BlackWhite();

// Answers exactly as NearestIndex does (squared RGB distance, lowest index on a tie), but looks
// only at the entries that can be nearest to some colour of the colour's cell: the RGB cube is cut
// into 32 x 32 x 32 cells of 8 x 8 x 8 colours, and each cell's short list of entries is worked
// out the first time a colour of that cell is asked for. Tables of 16 to 256 entries; smaller
// ones are searched whole, remembering the answers for the colours seen last.
class NearestColourSearch
{
public:
    explicit NearestColourSearch(std::span<const Rgb> table);

    std::span<const Rgb> Table() const { return m_table; }
    std::uint8_t Index(Rgb colour);

private:
    static constexpr int kCellBits = 3; // a cell is 8 levels wide on each channel
    static constexpr std::size_t kCells = std::size_t { 1 } << (3 * (8 - kCellBits));

    struct Cell
    {
        std::uint32_t first = 0; // into m_candidates
        std::uint16_t count = 0; // 0: not worked out yet
    };
    const Cell &Candidates(std::size_t cell);

    std::vector<Rgb> m_table;
    // Small tables: the entries of the colours looked up last, by a hash of the colour.
    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint8_t> m_values;
    std::vector<Cell> m_cells;
    std::vector<std::uint8_t> m_candidates; // entry indexes, ascending within a cell
};

// The search for `table`, kept for later calls with a table of the same entries: the program
// copies the same two or three tables again and again.
NearestColourSearch &SearchFor(std::span<const Rgb> table);

// The nearest entries of one table for one copy or draw; the search is found on the first
// look-up, so that a copy without a table makes none.
class NearestEntries
{
public:
    explicit NearestEntries(std::span<const Rgb> table) : m_table(table) { }
    std::uint32_t Index(Rgb colour)
    {
        if (!m_search)
            m_search = &SearchFor(m_table);
        return m_search->Index(colour);
    }

private:
    std::span<const Rgb> m_table;
    NearestColourSearch *m_search = nullptr;
};

} // namespace raster::detail

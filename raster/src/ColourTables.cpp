#include "NearestColourSearch.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace raster {

const std::array<Rgb, 16> &StandardColours16()
{
    static constexpr std::array<Rgb, 16> table { {
        { 0, 0, 0 },
        { 128, 0, 0 },
        { 0, 128, 0 },
        { 128, 128, 0 },
        { 0, 0, 128 },
        { 128, 0, 128 },
        { 0, 128, 128 },
        { 128, 128, 128 },
        { 192, 192, 192 },
        { 255, 0, 0 },
        { 0, 255, 0 },
        { 255, 255, 0 },
        { 0, 0, 255 },
        { 255, 0, 255 },
        { 0, 255, 255 },
        { 255, 255, 255 },
    } };
    return table;
}

// Our halftone table: entry 0 black; entries 1 to 214 the 6 x 6 x 6 colour cube (levels 0, 51,
// ..., 255; red slowest, blue fastest) without its black and white corners; entries 215 to 254
// forty greys evenly spaced between black and white; entry 255 white. No two entries are equal, so
// a table colour always maps back to its own index.
const std::array<Rgb, 256> &HalftoneColours()
{
    static const std::array<Rgb, 256> table = [] {
        std::array<Rgb, 256> t {};
        std::size_t i = 1;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) {
                    const bool corner = (r + g + b == 0) || (r == 5 && g == 5 && b == 5);
                    if (!corner)
                        t[i++] = { static_cast<std::uint8_t>(r * 51),
                            static_cast<std::uint8_t>(g * 51), static_cast<std::uint8_t>(b * 51) };
                }
        // Greys: 255 / 41 apart, none of them a level of the cube.
        for (int k = 1; k <= 40; ++k) {
            const auto level = static_cast<std::uint8_t>((k * 255 + 20) / 41);
            t[i++] = { level, level, level };
        }
        t[255] = { 255, 255, 255 };
        return t;
    }();
    return table;
}

int NearestIndex(std::span<const Rgb> table, Rgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int dr = int { table[i].red } - int { colour.red };
        int distance = dr * dr;
        if (distance >= bestDistance)
            continue; // cannot be nearer: a later entry wins only when strictly nearer
        const int dg = int { table[i].green } - int { colour.green };
        distance += dg * dg;
        if (distance >= bestDistance)
            continue;
        const int db = int { table[i].blue } - int { colour.blue };
        distance += db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

namespace detail {

const std::array<Rgb, 2> &BlackWhite()
{
    static constexpr std::array<Rgb, 2> table { Rgb { 0, 0, 0 }, Rgb { 255, 255, 255 } };
    return table;
}

namespace {

constexpr std::size_t kMaxEntries = 256;
// Below this many entries the plain search is as quick as a look at the cells.
constexpr std::size_t kMinEntries = 16;
constexpr std::size_t kKeptSearches = 4;
constexpr std::size_t kMemoSlots = 1024;

int Squared(int d)
{
    return d * d;
}

// The least and the greatest squared distance between `level` and the levels lo to lo + 7.
int NearestOnAxis(int level, int lo, int hi)
{
    return level < lo ? Squared(lo - level) : level > hi ? Squared(level - hi) : 0;
}
int FarthestOnAxis(int level, int lo, int hi)
{
    return std::max(Squared(level - lo), Squared(hi - level));
}

} // namespace

NearestColourSearch::NearestColourSearch(std::span<const Rgb> table)
    : m_table(table.begin(), table.end()),
      m_cells(table.size() >= kMinEntries && table.size() <= kMaxEntries ? kCells : 0)
{
    if (m_cells.empty() && !m_table.empty() && m_table.size() <= kMaxEntries) {
        m_keys.assign(kMemoSlots, 0); // 0 is no colour's key
        m_values.assign(kMemoSlots, 0);
    }
}

// A colour of the cell is no farther from its nearest entry than from the entry whose farthest
// corner of the cell is nearest; so every entry that can be nearest (ties included) lies within
// that distance of the cell, and the others are dropped.
const NearestColourSearch::Cell &NearestColourSearch::Candidates(std::size_t cell)
{
    auto &found = m_cells[cell];
    if (found.count != 0)
        return found;
    constexpr int kWidth = 1 << kCellBits;
    constexpr std::size_t kPerAxis = std::size_t { 1 } << (8 - kCellBits);
    const int loRed = static_cast<int>(cell / (kPerAxis * kPerAxis)) * kWidth;
    const int loGreen = static_cast<int>(cell / kPerAxis % kPerAxis) * kWidth;
    const int loBlue = static_cast<int>(cell % kPerAxis) * kWidth;
    const int hiRed = loRed + kWidth - 1, hiGreen = loGreen + kWidth - 1,
              hiBlue = loBlue + kWidth - 1;

    std::array<int, kMaxEntries> nearest {};
    int bound = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        const auto &e = m_table[i];
        nearest[i] = NearestOnAxis(e.red, loRed, hiRed) + NearestOnAxis(e.green, loGreen, hiGreen)
            + NearestOnAxis(e.blue, loBlue, hiBlue);
        bound = std::min(bound,
            FarthestOnAxis(e.red, loRed, hiRed) + FarthestOnAxis(e.green, loGreen, hiGreen)
                + FarthestOnAxis(e.blue, loBlue, hiBlue));
    }
    found.first = static_cast<std::uint32_t>(m_candidates.size());
    for (std::size_t i = 0; i < m_table.size(); ++i)
        if (nearest[i] <= bound)
            m_candidates.push_back(static_cast<std::uint8_t>(i));
    found.count = static_cast<std::uint16_t>(m_candidates.size() - found.first);
    return found;
}

std::uint8_t NearestColourSearch::Index(Rgb colour)
{
    if (m_cells.empty()) {
        if (m_keys.empty())
            return static_cast<std::uint8_t>(NearestIndex(m_table, colour));
        const std::uint32_t key = 0x1000000u | (std::uint32_t { colour.red } << 16)
            | (std::uint32_t { colour.green } << 8) | colour.blue;
        const auto slot = ((key * 2654435761u) >> 20) & (kMemoSlots - 1);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_values[slot] = static_cast<std::uint8_t>(NearestIndex(m_table, colour));
        }
        return m_values[slot];
    }
    const auto cell = (std::size_t { colour.red } >> kCellBits << (2 * (8 - kCellBits)))
        | (std::size_t { colour.green } >> kCellBits << (8 - kCellBits))
        | (std::size_t { colour.blue } >> kCellBits);
    const auto &candidates = Candidates(cell);
    const auto *index = m_candidates.data() + candidates.first;
    if (candidates.count == 1)
        return *index;
    // Ascending indexes and a strict comparison: the lowest index wins a tie, as in NearestIndex.
    std::uint8_t best = index[0];
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto *end = index + candidates.count; index != end; ++index) {
        const auto &e = m_table[*index];
        const int distance = Squared(int { e.red } - colour.red)
            + Squared(int { e.green } - colour.green) + Squared(int { e.blue } - colour.blue);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = *index;
        }
    }
    return best;
}

NearestColourSearch &SearchFor(std::span<const Rgb> table)
{
    // The most recently used first.
    static std::vector<std::unique_ptr<NearestColourSearch>> kept;
    const auto same
        = [table](const auto &search) { return std::ranges::equal(search->Table(), table); };
    auto found = std::ranges::find_if(kept, same);
    if (found == kept.end()) {
        if (kept.size() == kKeptSearches)
            kept.pop_back();
        kept.insert(kept.begin(), std::make_unique<NearestColourSearch>(table));
    } else if (found != kept.begin()) {
        std::rotate(kept.begin(), found, found + 1);
    }
    return *kept.front();
}

} // namespace detail

} // namespace raster

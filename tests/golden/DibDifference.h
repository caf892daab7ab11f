// Where two files of one picture differ: a .bmp, or an .ico of one image. Bytes are counted by
// the part of the file they are in, pixels by the colour they show through their own file's
// colour table (and, in an icon, whether the mask shows them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct DibDifference
{
    bool readable = false; // both files laid out alike: the same kind, size and depth
    std::size_t headerBytes = 0, tableBytes = 0, rowBytes = 0, maskBytes = 0;
    std::size_t pixels = 0; // pixels of the picture
    std::size_t pixelsShownOtherwise = 0;
    std::size_t indexesOtherwise = 0; // at 8 bits or less: pixels stored with another index
};

DibDifference CompareDibFiles(
    const std::vector<std::uint8_t> &made, const std::vector<std::uint8_t> &kept);

// "12 bytes differ (header 0, colour table 8, rows 4, mask 0); 3 of 15 pixels show another
// colour, 5 have another index".
std::string Describe(const DibDifference &difference);

} // namespace testsupport

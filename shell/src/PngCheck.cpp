#include "PngCheck.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace shell {

namespace {

// Everything the read touches lives here, outside the frame that calls setjmp, so that nothing
// needs a destructor when libpng jumps back.
struct PngRead
{
    const unsigned char *data;
    std::size_t size;
    std::size_t at;
    char problem[160];
};

extern "C" void Failed(png_structp png, png_const_charp message)
{
    auto *read = static_cast<PngRead *>(png_get_error_ptr(png));
    std::snprintf(read->problem, sizeof read->problem, "%s", message);
    png_longjmp(png, 1);
}

extern "C" void Warned(png_structp, png_const_charp) { }

extern "C" void Feed(png_structp png, png_bytep out, std::size_t length)
{
    auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
    const std::size_t left = read->size - read->at;
    if (length > left)
        png_error(png, "the file ends before the picture does");
    std::memcpy(out, read->data + read->at, length);
    read->at += length;
}

// Every chunk whole and matching its checksum, from the header to the end chunk, as a decoder
// would meet them: libpng's words for what it would fail on, at a checksum's cost per byte.
bool WalkChunks(PngRead &read)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kLengthAndType = 8;
    constexpr std::size_t kCrc = 4;
    const auto big32 = [&](std::size_t at) {
        return (std::uint32_t { read.data[at] } << 24) | (std::uint32_t { read.data[at + 1] } << 16)
            | (std::uint32_t { read.data[at + 2] } << 8) | std::uint32_t { read.data[at + 3] };
    };
    std::size_t at = kSignature;
    bool first = true;
    for (;;) {
        if (read.size - at < kLengthAndType) {
            std::snprintf(
                read.problem, sizeof read.problem, "the file ends before the picture does");
            return false;
        }
        const std::uint32_t length = big32(at);
        const std::string_view type(reinterpret_cast<const char *>(read.data + at + 4), 4);
        const std::string shown(type);
        if (first && type != "IHDR") {
            std::snprintf(
                read.problem, sizeof read.problem, "Missing IHDR before %s", shown.c_str());
            return false;
        }
        first = false;
        const bool end = type == "IEND";
        const std::size_t left = read.size - at - kLengthAndType;
        // Qt's reader puts back the end chunk's checksum that some writers leave out.
        if (end && length == 0 && left < kCrc)
            return true;
        if (length > 0x7fffffffU || left < kCrc || left - kCrc < length) {
            std::snprintf(
                read.problem, sizeof read.problem, "the file ends before the picture does");
            return false;
        }
        const unsigned char *typeAndData = read.data + at + 4;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), typeAndData, static_cast<uInt>(4 + length));
        // libpng only warns of a damaged ancillary chunk (a lower-case first letter) and draws
        // the picture all the same; a critical one ends the read.
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc != big32(at + kLengthAndType + length)) {
            std::snprintf(read.problem, sizeof read.problem, "%s: CRC error", shown.c_str());
            return false;
        }
        if (end)
            return true;
        at += kLengthAndType + length + kCrc;
    }
}

// The header as libpng reads it, up to the picture's first rows: the fields it refuses, and the
// size before anything is decoded.
bool ReadHeader(PngRead &read, png_uint_32 mostSide)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, Failed, Warned);
    if (!png) {
        std::snprintf(read.problem, sizeof read.problem, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return false;
    }
    if (!info || !endInfo)
        png_error(png, "out of memory");
    // As Qt reads: some writers' streams need the largest window.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    png_set_read_fn(png, &read, Feed);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > mostSide || height > mostSide) {
        std::snprintf(read.problem, sizeof read.problem, "%u x %u pixels is larger than %u a side",
            static_cast<unsigned>(width), static_cast<unsigned>(height),
            static_cast<unsigned>(mostSide));
        png_destroy_read_struct(&png, &info, &endInfo);
        return false;
    }
    png_destroy_read_struct(&png, &info, &endInfo);
    return true;
}

} // namespace

QString PngProblem(const QByteArray &bytes, int mostSide)
{
    constexpr std::size_t kSignature = 8;
    if (bytes.size() < static_cast<qsizetype>(kSignature)
        || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, kSignature) != 0)
        return QStringLiteral("not a PNG file");
    PngRead read { reinterpret_cast<const unsigned char *>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()), 0, {} };
    if (!WalkChunks(read))
        return QString::fromUtf8(read.problem);
    read.at = 0;
    if (ReadHeader(read, static_cast<png_uint_32>(mostSide)))
        return {};
    return QString::fromUtf8(read.problem);
}

} // namespace shell

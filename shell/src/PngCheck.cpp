#include "PngCheck.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace shell {

namespace {

// Everything the read touches lives here, outside the frame that calls setjmp, so that nothing
// needs a destructor when libpng jumps back.
struct PngRead
{
    const unsigned char *data;
    std::size_t size;
    std::size_t at;
    bool ending;
    png_bytep row;
    char problem[160];
};

constexpr unsigned char kEndCrc[4] = { 0xae, 0x42, 0x60, 0x82 };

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
    // Qt's reader puts back the final checksum that some writers leave out; so does this one.
    if (read->ending && length == sizeof kEndCrc && left < length) {
        std::memcpy(out, kEndCrc, sizeof kEndCrc);
        read->at = read->size;
        return;
    }
    if (length > left)
        png_error(png, "the file ends before the picture does");
    std::memcpy(out, read->data + read->at, length);
    read->at += length;
}

bool ReadThrough(PngRead &read, png_uint_32 mostSide)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, Failed, Warned);
    if (!png) {
        std::snprintf(read.problem, sizeof read.problem, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, read.row);
        read.row = nullptr;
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
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    read.row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, read.row, nullptr);
    }
    read.ending = true;
    png_read_end(png, endInfo);
    png_free(png, read.row);
    read.row = nullptr;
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
        static_cast<std::size_t>(bytes.size()), 0, false, nullptr, {} };
    if (ReadThrough(read, static_cast<png_uint_32>(mostSide)))
        return {};
    return QString::fromUtf8(read.problem);
}

} // namespace shell

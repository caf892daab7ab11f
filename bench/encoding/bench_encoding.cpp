// Costs of the encoders on pictures of the sizes the program saves.
#include "SamplePicture.h"
#include "encoding/Bitmap32Writer.h"
#include "encoding/BitmapWriter.h"
#include "encoding/Icon32Writer.h"
#include "encoding/IconWriter.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

using testsupport::SamplePicture;

// Counts the bytes without keeping them.
class NullStream final : public encoding::OutputStream
{
public:
    // Adds each chunk's size to written and reports every byte as taken, so the encoder never sees
    // a short write and only the encoding is timed.
    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        written += bytes.size();
        return bytes.size();
    }
    // The bytes passed to Write over this stream's life; handing it to DoNotOptimize keeps the
    // encoding from being optimised away.
    std::size_t written = 0;
};

void SaveIcon(benchmark::State &state)
{
    // The pair comes from one Args entry: {256, 32} is a 256-colour icon of a 32 x 32 picture.
    const auto colours = static_cast<std::int32_t>(state.range(0));
    const auto size = static_cast<std::int32_t>(state.range(1));
    const auto icon = testsupport::MakeSampleIcon(size, size);
    for (auto _ : state) {
        // A new stream each iteration, so written holds the bytes of one save.
        NullStream stream;
        // A failed save throws and stops the run instead of timing a write that did nothing.
        if (!encoding::SaveToStream(stream, icon.get(), colours))
            throw std::runtime_error("icon not written");
        benchmark::DoNotOptimize(stream.written);
    }
    // Items are pixels: at size 48 each iteration counts 2304.
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(SaveIcon)
    ->ArgNames({ "colours", "size" })
    ->Args({ 16, 32 })
    ->Args({ 256, 32 })
    ->Args({ 16, 48 })
    ->Args({ 256, 256 });

// The row copy with colour reduction, per pixel (items = pixels).
void GetDIBitsRows(benchmark::State &state)
{
    const auto bits = static_cast<std::uint16_t>(state.range(0));
    constexpr std::int32_t kSize = 64;
    const auto picture = SamplePicture(kSize, kSize);
    raster::UniqueBitmap bitmap(raster::CreateCompatibleBitmap(kSize, kSize));
    raster::DrawArgb(bitmap.get(), picture.data(), kSize, kSize, kSize * 4);
    const auto header = raster::BitmapInfoHeader::Uncompressed(kSize, kSize, bits);
    // Room for the 40-byte header and 256 four-byte palette entries.
    std::vector<std::uint8_t> info(40 + 4 * 256);
    // Each row is rounded up to whole 32-bit words: at 4 bits, (64 * 4 + 31) / 32 * 4 = 32 bytes a
    // row, 2048 bytes for 64 rows; at 24 bits, 192 bytes a row.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>((kSize * bits + 31) / 32 * 4 * kSize));
    const raster::UniqueDC dc(raster::CreateCompatibleDC(raster::HDC::Null));
    for (auto _ : state) {
        // The header is stored again before each copy, so every call starts from the same header
        // bytes whatever the previous call left in info.
        header.Store(std::span(info).first<raster::BitmapInfoHeader::kSize>());
        const int copied = raster::GetDIBits(
            dc.get(), bitmap.get(), 0, kSize, rows, info, raster::kDibRgbColors);
        benchmark::DoNotOptimize(copied);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(GetDIBitsRows)->ArgName("bits")->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Arg(32);

void WriteBitmapFile(benchmark::State &state)
{
    // The format arrives as the int value of the PixelFormat enumerator given in Args.
    const auto format = static_cast<raster::PixelFormat>(state.range(0));
    const auto size = static_cast<std::int32_t>(state.range(1));
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetHeight(size);
    bitmap.SetWidth(size);
    const auto picture = SamplePicture(size, size);
    bitmap.DrawArgb(picture.data(), size, size, size * 4);
    for (auto _ : state) {
        NullStream stream;
        encoding::WriteBitmap(bitmap, stream);
        benchmark::DoNotOptimize(stream.written);
    }
    // The label is the bitmap's own bit depth, since the argument shows only the enum's number.
    state.SetLabel(std::to_string(bitmap.BitsPerPixel()) + " bits");
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(WriteBitmapFile)
    ->ArgNames({ "format", "size" })
    ->Args({ static_cast<int>(raster::PixelFormat::Bits4), 32 })
    ->Args({ static_cast<int>(raster::PixelFormat::Bits8), 32 })
    ->Args({ static_cast<int>(raster::PixelFormat::Bits24), 32 })
    ->Args({ static_cast<int>(raster::PixelFormat::Device), 32 });

// Sizing a save's bitmap and drawing the picture into it (the part before the write).
void DrawIntoBitmap(benchmark::State &state)
{
    const auto format = static_cast<raster::PixelFormat>(state.range(0));
    constexpr std::int32_t kSize = 32;
    const auto picture = SamplePicture(kSize, kSize);
    for (auto _ : state) {
        // The bitmap is made inside the loop, so its sizing and allocation are part of each timed
        // iteration.
        raster::Bitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetHeight(kSize);
        bitmap.SetWidth(kSize);
        bitmap.DrawArgb(picture.data(), kSize, kSize, kSize * 4);
        benchmark::DoNotOptimize(bitmap.Handle());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(DrawIntoBitmap)
    ->ArgName("format")
    ->Arg(static_cast<int>(raster::PixelFormat::Bits4))
    ->Arg(static_cast<int>(raster::PixelFormat::Bits8))
    ->Arg(static_cast<int>(raster::PixelFormat::Bits24));

// A 32-bit bitmap with alpha of a size x size picture.
void WriteBitmap32File(benchmark::State &state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto picture = SamplePicture(size, size);
    // The view reads picture, which lives until the end of the function.
    const raster::ArgbView view(picture, size, size);
    for (auto _ : state) {
        NullStream stream;
        encoding::WriteBitmap32(view, stream);
        benchmark::DoNotOptimize(stream.written);
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(WriteBitmap32File)->ArgName("size")->Arg(32)->Arg(256);

// The full-colour icon's bitmap images of 16, 24, 32 and 48 pixels (the 256-pixel PNG image is
// the caller's, passed through); items are pixels.
void WriteFullColourIcon(benchmark::State &state)
{
    // Two passes: all pictures are made first, and the views are made over them afterwards;
    // pictures outlives images.
    std::vector<std::vector<std::uint32_t>> pictures;
    std::vector<encoding::IconImage> images;
    constexpr std::array<std::int32_t, 4> kSizes { 16, 24, 32, 48 };
    for (const auto size : kSizes)
        pictures.push_back(SamplePicture(size, size));
    std::int64_t pixels = 0;
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        images.emplace_back(raster::ArgbView(pictures[i], kSizes[i], kSizes[i]));
        // Pixels per iteration: 256 + 576 + 1024 + 2304 = 4160.
        pixels += std::int64_t { kSizes[i] } * kSizes[i];
    }
    for (auto _ : state) {
        NullStream stream;
        // Only the four bitmap images are passed, so every timed write covers exactly those sizes.
        encoding::WriteIcon32(images, stream);
        benchmark::DoNotOptimize(stream.written);
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(WriteFullColourIcon);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();

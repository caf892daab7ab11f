// A PNG checked before Qt decodes it. Qt leaves libpng's errors to its default handler, which
// prints them on standard error; a file whose chunks are cut short or damaged, or whose header
// libpng refuses, is refused here first with words of our own, without decoding a row.
#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// Why the PNG in `bytes` cannot be drawn: a chunk cut short, a critical chunk failing its
// checksum, a header libpng refuses, or its size when a side is larger than `mostSide`. Empty
// when its chunks are whole and its header sound. The compressed rows are left to the decoder: a
// stream damaged under valid checksums is what a hand-made file can still bring to libpng.
QString PngProblem(const QByteArray &bytes, int mostSide);

} // namespace shell

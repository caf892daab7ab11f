// A PNG read through to its end by libpng before Qt decodes it. Qt leaves libpng's errors to
// its default handler, which prints them on standard error; read here first, a file libpng
// fails on is refused with libpng's own words instead, and Qt only ever reads whole pictures.
#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// Why the PNG in `bytes` cannot be drawn: libpng's error, or its size when a side is larger
// than `mostSide` (found from the header, before anything is decoded). Empty when libpng reads
// it whole.
QString PngProblem(const QByteArray &bytes, int mostSide);

} // namespace shell

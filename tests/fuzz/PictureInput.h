// Turns one fuzzer input into a picture file and draws it as the catalogue does, so that the
// fuzzer and the regression test replaying its findings run the same steps.
//
// The input's bytes are written to a file named "picture.png", then to one named
// "picture.svg" (what the name says is read first, then what the content shows), beside a
// named pipe "pipe" and a PNG "other.png" that an SVG may name, and each is drawn at every size
// the program draws: the window's 16 and 32 pixels, and the command line's 24, 48 and 256.
#pragma once

#include <QByteArray>
#include <QString>

namespace fuzzing {

// Draws `input` in `folder` (made if needed). False when a picture does not come out at the
// size asked for. Needs a QGuiApplication.
bool DrawPicture(const QByteArray &input, const QString &folder);

} // namespace fuzzing

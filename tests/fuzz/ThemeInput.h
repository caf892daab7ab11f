// Turns one fuzzer input into an icon search folder and builds the catalogue from it, so that
// the fuzzer and the regression test replaying its findings run the same steps.
//
// The input is a list of records separated by "\n%%\n". The first is the text of
// Fuzz/index.theme. Each further record is an entry of the search folder: a kind character
// ('f' file, 'l' symbolic link, 'd' folder, 'p' named pipe), a path relative to the search
// folder up to the first line break, then the file's bytes or the link's target. Paths that
// would leave the search folder are skipped, and so are links that point outside it.
#pragma once

#include <QByteArray>
#include <QString>

namespace fuzzing {

// Empties `root`, lays the input out in it and builds the desktop's catalogue from it (the
// desktop naming the theme "Fuzz"), drawing a few of its pictures at two sizes. False when a
// picture does not come out at the size asked for. Needs a QGuiApplication.
bool BuildCatalogue(const QByteArray &input, const QString &root);

} // namespace fuzzing

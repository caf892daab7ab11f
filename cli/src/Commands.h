// The three commands, each given a checked request. Errors leave as exceptions with the text
// to show; a command returns only when it is done.
#pragma once

#include "raster/Bitmap.h"

#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace cli {

struct Format
{
    QLatin1String name;
    bool icon;
    raster::PixelFormat pixels; // bitmaps
    std::int32_t colours; // icons: the colour request
    QLatin1String extension;
};

// Null for a name that is none of the formats.
const Format *FindFormat(const QString &name);
// "bmp4, bmp8, bmp24, ico16 or ico256"
QString FormatNames();

// What went wrong, in a plain sentence for standard error (exit status 1).
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &text) : std::runtime_error(text.toStdString()) { }
    explicit Failure(const std::string &text) : std::runtime_error(text) { }
};

// A failure that has been reported already, by the writers' own message.
class Reported : public std::runtime_error
{
public:
    Reported() : std::runtime_error("reported") { }
};

// An export that failed on one file: what went wrong (empty when the writers have said it)
// and which file it was.
class ExportStopped : public std::runtime_error
{
public:
    ExportStopped(std::string what, const std::filesystem::path &path, int written)
        : std::runtime_error(what),
          cause(std::move(what)),
          where("Export stopped at " + path.native() + "; " + std::to_string(written)
              + " files written before it.")
    { }

    std::string cause;
    std::string where;
};

struct Request
{
    QString theme; // empty: the desktop's
    bool json = false; // list
    int index = 0; // save
    std::filesystem::path path; // save: the file ("-" given as /dev/stdout); export: the folder
    const Format *format = nullptr; // save, export
    bool small = false; // bitmaps at the small size
    std::optional<int> from; // export
    std::optional<int> to;
};

// Says `text` on standard error, after the program's name.
void Err(const std::string &text);
// Writes `text` to standard output; throws Failure ("Cannot write to standard output").
void Print(const QByteArray &text);

void List(const Request &request);
void Save(const Request &request);
void Export(const Request &request);

} // namespace cli

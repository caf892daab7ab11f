// The four commands, each given a checked request. Errors leave as exceptions with the text
// to show; a command returns only when it is done.
#pragma once

#include "formats/Formats.h"
#include "formats/Save.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cli {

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
    const formats::Format *format = nullptr; // save, export
    formats::Options options; // save, export: the size or sizes
    std::vector<std::filesystem::path> paths; // which, as the bytes given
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
// Answers every path it can; a path that does not exist is named on standard error, and the
// command then ends with Reported.
void Which(const Request &request);

} // namespace cli

// The four commands, each given a checked request. Errors leave as exceptions with the text
// to show; a command returns only when it is done.
#pragma once

#include "formats/Formats.h"
#include "formats/Save.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace cli {

// What went wrong, in a plain sentence for standard error (exit status 1).
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &text) : std::runtime_error(text.toStdString()) { }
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
    ExportStopped(std::string what, const QString &path, int written)
        : std::runtime_error(what),
          cause(std::move(what)),
          where(QStringLiteral("Export stopped at %1; %2 files written before it.")
                    .arg(path)
                    .arg(written)
                    .toStdString())
    { }

    std::string cause;
    std::string where;
};

struct Request
{
    QString theme; // empty: the desktop's
    bool json = false; // list
    int index = 0; // save
    QString path; // save: the file; export: the folder
    const formats::Format *format = nullptr; // save, export
    formats::Options options; // save, export: the size or sizes
    QStringList paths; // which
    std::optional<int> from; // export
    std::optional<int> to;
};

void List(const Request &request);
void Save(const Request &request);
void Export(const Request &request);
// Answers every path it can; a path that does not exist is named on standard error, and the
// command then ends with Reported.
void Which(const Request &request);

// "glimmerdeck: <text>" on standard error.
void Err(const std::string &text);

} // namespace cli

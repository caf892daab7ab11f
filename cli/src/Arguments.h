// The command line's words read: the command and the request it is given. A command line
// that says nothing runnable is a UsageError.
#pragma once

#include "Commands.h"

#include <QString>

#include <string_view>

namespace cli {

// A usage error: what is wrong, for the short hint (exit status 2).
struct UsageError
{
    QString text;
};

struct Parsed
{
    enum class Command { Help, Version, List, Which, Save, Export } command = Command::Help;
    Request request;
    QString format; // checked when the command runs
};

// `argc` and `argv` as Qt left them, without its own options. Operands are taken from `argv`
// as bytes, so that a name that is not UTF-8 reaches the file system as given.
Parsed Parse(int argc, char **argv);

// Qt's option names without their dashes and any "=value".
std::string_view QtOptionName(std::string_view argument);

} // namespace cli

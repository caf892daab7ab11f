// The new file a replacement writes before it takes the target's name: unnamed where the file
// system allows it, else under a hidden name.
#pragma once

#include "output/SafeFile.h"

#include <string>

namespace output::detail {

// A hidden name that fits any folder's name limit.
std::string HiddenName();

// A fresh, exclusively created file in `folder` under a hidden name, put in `name`. The mode
// is the one a new file gets (umask applied).
FileDescriptor CreateNamedTemporary(int folder, std::string &name);

// An unnamed file in `folder`, which a kill leaves nowhere; closed when the file system has no
// unnamed files (FUSE, NFS, older overlay file systems) or it could not be named later.
FileDescriptor CreateUnnamed(int folder);

// Gives the unnamed file `fd` the name `name` in `folder`; never replaces anything there.
bool NameUnnamed(int fd, int folder, const std::string &name);

} // namespace output::detail

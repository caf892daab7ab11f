// What makes a file what it is beside its bytes, given to the new file that replaces it.
#pragma once

#include <sys/stat.h>

namespace output::detail {

// Makes the new file `file` the same as the old file `old` (open for reading, described by
// `info`) in everything a rename would otherwise change: mode, group, extended attributes,
// the ACL (after the mode, which would change its mask), file flags. False where that cannot
// be done fully.
bool GiveOldAttributes(int file, int old, const struct stat &info);

} // namespace output::detail

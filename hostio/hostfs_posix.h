// Shared by the POSIX host file files: a stat record as an entry status.
#pragma once

#include <sys/stat.h>

#include "hostio/hostfiles.h"

namespace pc {

EntryStatus Described(const struct stat& status);

}  // namespace pc

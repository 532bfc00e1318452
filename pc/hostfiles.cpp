// The host file helpers that read the same on every system.
#include <cstring>

#include "pc/hostfiles.h"

namespace pc {

std::string ErrnoReason(int number) {
  std::string reason = std::strerror(number);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

const char* EntryKind(EntryType type) {
  switch (type) {
    case EntryType::Regular: return "it is a regular file";
    case EntryType::Link: return "it is a symbolic link";
    case EntryType::Folder: return "it is a folder";
    case EntryType::Fifo: return "it is a FIFO";
    case EntryType::Device: return "it is a device";
    case EntryType::Socket: return "it is a socket";
    default: return "it is not a regular file";
  }
}

}  // namespace pc

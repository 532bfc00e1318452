// The writers' lock as another Tonnager writer takes it, for tests that
// hold it while the program saves or sets.
#pragma once

namespace support {

// Locks the whole file for writing through the open file description of
// fd, without waiting; false when another description holds a lock on it.
bool TryWriterLock(int fd);

}  // namespace support

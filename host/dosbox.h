// Drive C: of a PC emulator of the DOSBox family, read from its
// configuration files: the folders that "mount c DIR" lines in their
// [autoexec] section mount as C:.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

struct EmulatorMount {
  std::filesystem::path folder;      // empty when nothing was found
  std::filesystem::path configFile;  // the file of the mount line
  int line = 0;                      // 1-based
  // FindEmulatorDriveC: the files read before it that were passed over,
  // each as "FILE: cannot be read, skipped: reason" (not a regular file,
  // too large).
  std::vector<std::string> skipped;
};

// The folders the [autoexec] lines of text mount as C:, in their order.
// Words are split at blanks, a double-quoted word may hold blanks, switches
// such as "-t dir" or "-label GAMES" are passed over, ~ is the home folder
// and a relative folder is taken from the home folder, where the emulator
// starts from the desktop menu. Mounts of another type than a folder
// (overlay) and unmounts (-u) are left out.
std::vector<EmulatorMount> DriveCMounts(const std::filesystem::path& configFile, const std::string& text,
                                        const std::filesystem::path& home);

// The emulators' configuration files in their usual places, in the order
// they are read: ~/.dosbox/dosbox-*.conf (newest version first), then every
// .conf file in the dosbox and dosbox-x folders of configFolder.
std::vector<std::filesystem::path> EmulatorConfigFiles(const std::filesystem::path& home,
                                                       const std::filesystem::path& configFolder);

// The first folder mounted as C: in those files that holds MECH2\MEK
// (names matched without regard to case). Only regular files are read, up
// to 1 MiB with lines up to 64 KiB (ReadSmallFile); any other is skipped.
EmulatorMount FindEmulatorDriveC(const std::filesystem::path& home, const std::filesystem::path& configFolder);

}  // namespace host

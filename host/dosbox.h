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

// The configuration files of the emulators' Windows builds, in the order
// they are read: every .conf file in localAppData's DOSBox folder (DOSBox
// 0.74's dosbox-0.74-3.conf, DOSBox Staging's dosbox-staging.conf) and
// DOSBox-X folder, newest name first, then dosbox-x.conf in the DOSBox-X
// folder of each Program Files folder.
std::vector<std::filesystem::path> WindowsEmulatorConfigFiles(const std::filesystem::path& localAppData,
                                                              const std::vector<std::filesystem::path>& programFolders);
// Where a Windows build of the emulator takes a relative mount folder of
// configFile from: the folder its Start-menu entry starts it in, which is
// its program's folder (DOSBox-0.74-3, DOSBox Staging or DOSBox-X in one of
// programFolders), else the configuration's own folder.
std::filesystem::path WindowsMountBase(const std::filesystem::path& configFile,
                                       const std::vector<std::filesystem::path>& programFolders);

// The first folder mounted as C: in those files (on Windows also in the
// Windows builds' files) that holds MECH2\MEK (names matched without regard
// to case).
EmulatorMount FindEmulatorDriveC(const std::filesystem::path& home, const std::filesystem::path& configFolder);
// The same in one configuration file that the player named.
EmulatorMount FindDriveCIn(const std::filesystem::path& configFile, const std::filesystem::path& home);

}  // namespace host

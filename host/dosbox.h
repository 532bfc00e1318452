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
// they are read: ~/.dosbox/dosbox-*.conf (newest version first), every
// .conf file in the dosbox and dosbox-x folders of configFolder, then those
// of the Flatpak builds (~/.var/app/<id>/config/) and of the Snap ones
// (~/snap/<name>/current/, its .dosbox and .config folders).
std::vector<std::filesystem::path> EmulatorConfigFiles(const std::filesystem::path& home,
                                                       const std::filesystem::path& configFolder);

// How many folders deep below C: a MECH2 folder is looked for: C:\MECH2
// is 0, C:\GAMES\DOS\OLD\MECH2 is 3.
constexpr int DeepestGameFolder = 3;

// The variants under a C: folder: the MECH2\MEK folder that holds .MEK
// files, nearest C: first (then in name order), at most DeepestGameFolder
// folders below it; only folders with DOS names, and no links, are walked.
struct VariantFolder {
  std::filesystem::path hostFolder;  // empty when none was found
  std::string dosPath;               // "C:\GAMES\MECH2\MEK\"
};
VariantFolder FindVariantFolder(const std::filesystem::path& driveC);
// True when folder itself holds a .MEK file with a DOS name.
bool HoldsVariantFiles(const std::filesystem::path& folder);
// Why a C: without them does not count: "which holds no MECH2\MEK folder
// with .MEK files within 3 folders below it".
std::string NoVariantFolderNote();

// What the configuration files say about drive C:. A file's C: is its
// first mount of C: whose folder exists, as the emulator mounts only one.
// The chosen C: is the one whose folder holds the variants, then the one
// of the newest file.
struct DriveCDiscovery {
  EmulatorMount driveC;    // empty folder when no file mounts an existing C:
  VariantFolder variants;  // below driveC.folder
  // Each file read, with why its C: was not taken ("mounts C: as ~/dos,
  // which holds no MECH2\MEK folder with .MEK files").
  std::vector<std::string> notes;
  // Each configuration file that could not be read, as "FILE: cannot be
  // read, skipped: reason" (not a regular file, too large, a line too long).
  // Only regular files are read, up to 1 MiB with lines up to 64 KiB
  // (ReadSmallFile).
  std::vector<std::string> skipped;
};
// With namedConfig, only that file (--dosbox, the dosbox setting) is read.
DriveCDiscovery DiscoverDriveC(const std::filesystem::path& home, const std::filesystem::path& configFolder,
                               const std::filesystem::path& namedConfig = {});

// Where the mount comes from: "line 12 of /home/me/.dosbox/dosbox-0.74-3.conf".
std::string MountPlace(const EmulatorMount& mount);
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


}  // namespace host

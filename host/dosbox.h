// Drive C: of a PC emulator of the DOSBox family, read from its
// configuration files: the folders that "mount c DIR" lines in their
// [autoexec] section mount as C:.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "host/variantsearch.h"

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

// The folders the emulators' configurations lie below: a home and its
// settings folder (Unix-like systems), or the local application data and
// Program Files folders (Windows).
struct EmulatorFolders {
  std::filesystem::path home, configFolder, localAppData;
  std::vector<std::filesystem::path> programFolders;
};

// One place of a system's table: as messages name it, as the README names
// the files it holds (its words in that order), and those files, in the
// order they are read.
struct EmulatorConfigPlace {
  const char* shown;                       // "~/.config/dosbox"
  std::array<const char*, 2> documented;   // "~/.config/dosbox/*.conf"; nullptr for no second
  std::vector<std::filesystem::path> (*files)(const EmulatorFolders& folders);
};

// ~/.dosbox/dosbox-*.conf (newest version first), every .conf file in the
// dosbox and dosbox-x folders of the settings folder, then those of the
// Flatpak builds (~/.var/app/<id>/config/) and of the Snap ones
// (~/snap/<name>/current/, its .dosbox and .config folders).
std::span<const EmulatorConfigPlace> UnixEmulatorConfigPlaces();
// Every .conf file in the local application data's DOSBox folder (DOSBox
// 0.74's dosbox-0.74-3.conf, DOSBox Staging's dosbox-staging.conf) and
// DOSBox-X folder, newest name first, then dosbox-x.conf in the DOSBox-X
// folder of each Program Files folder.
std::span<const EmulatorConfigPlace> WindowsEmulatorConfigPlaces();

// The files of the Unix-like systems' places, in the order they are read.
std::vector<std::filesystem::path> EmulatorConfigFiles(const std::filesystem::path& home,
                                                       const std::filesystem::path& configFolder);

// Where the emulators' configurations are looked for, as this system
// names them: "~/.dosbox, ~/.config/dosbox, ...".
std::string EmulatorConfigPlaces();

// One way to drive C: that a start looked at, with why it counted or not.
struct DriveCPlace {
  enum class Kind { Given, Configuration, StartFolder };
  Kind kind = Kind::StartFolder;
  // "--drive C=", "line 3 of ~/.config/tonnager/tonnager.conf" (Given);
  // "line 12 of FILE" (Configuration, empty when it mounts no C: that
  // exists); "the start folder".
  std::string origin;
  std::filesystem::path configFile;  // Configuration: the file read
  EmulatorMount mount;               // Configuration: its C:, when one exists
  std::filesystem::path driveC;      // empty when it names no folder
  bool searched = false;             // lookup tells what is below driveC
  VariantLookup lookup;
  bool taken = false;
  // Why, as standard error says it: "FILE mounts C: as ~/dos (line 3),
  // which holds no MECH2\MEK folder with .MEK files within 3 folders below
  // it"; empty where nothing needs saying.
  std::string note;
};

// What the configuration files say about drive C:. A file's C: is its
// first mount of C: whose folder exists, as the emulator mounts only one.
// The chosen C: is the one whose folder holds the variants, then the one
// of the newest file.
struct DriveCDiscovery {
  EmulatorMount driveC;    // empty folder when no file mounts an existing C:
  VariantFolder variants;  // below driveC.folder
  // Each file read, in their order.
  std::vector<DriveCPlace> places;
  // The notes of the files whose C: was not taken or holds no variants
  // ("FILE mounts C: as ~/dos, which holds no MECH2\MEK folder with .MEK
  // files").
  std::vector<std::string> notes;
  // Each configuration file that could not be read, as "FILE: cannot be
  // read, skipped: reason" (not a regular file, too large, a line too long).
  // Only regular files are read, up to 1 MiB with lines up to 64 KiB
  // (ReadSmallFile).
  std::vector<std::string> skipped;
};
// With namedConfig, only that file (--dosbox, the dosbox setting) is read.
// Each distinct C: is searched once, within the search's bounds.
DriveCDiscovery DiscoverDriveC(const std::filesystem::path& home, const std::filesystem::path& configFolder,
                               const std::filesystem::path& namedConfig = {}, VariantSearch* search = nullptr);

// What a start asks for drive C:.
struct DriveCQuestion {
  std::filesystem::path givenDriveC;  // --drive C= or the setting; empty when none
  std::string givenPlace;             // "--drive C=", "line 3 of FILE"
  std::filesystem::path startFolder;
  std::filesystem::path home, configFolder, namedConfig;
  std::filesystem::path cacheFile;  // the remembered answers; empty for none
  SearchBounds bounds = StartSearchBounds;
};

// How a start found drive C: and the variants: every place looked at, in
// that order, the one taken, and how the search below the C:s went.
struct DriveCOutcome {
  std::vector<DriveCPlace> places;
  size_t taken = 0;  // in places
  std::vector<std::string> skipped;  // configuration files not read
  bool stoppedEarly = false;  // the search's bounds ended it
  std::string stopNote;       // then: "after reading N names in T s"
  size_t namesRead = 0;
  std::chrono::milliseconds searchTime{0};
  const DriveCPlace& Taken() const { return places[taken]; }
  const VariantFolder& Variants() const { return places[taken].lookup.variants; }
  bool ConfigurationsRead() const;
  // For a start that found no variants: where it looked and why nothing
  // counted, one line for each place (the C: given, each configuration
  // read, the start folder), the files not read and a search stopped
  // early: "FILE mounts C: as ~/dos (line 3), which holds no MECH2\MEK
  // folder with .MEK files within 3 folders below it".
  std::vector<std::string> WhereLooked() const;
};

// Drive C: is, by preference: the folder given (an option or a setting);
// the C: of a DOSBox configuration whose C: holds the variants (the newest
// of several); the start folder when it holds MECH2\MEK (demo variants
// beside the program come last but one); the C: of the newest DOSBox
// configuration; the start folder. The variants are looked for below each
// C: that counts, a remembered answer first (VariantSearch), and each new
// answer is remembered in the question's cache file.
DriveCOutcome DecideDriveC(const DriveCQuestion& question);

// Where the mount comes from: "line 12 of /home/me/.dosbox/dosbox-0.74-3.conf".
std::string MountPlace(const EmulatorMount& mount);
// The files of the Windows places, in the order they are read.
std::vector<std::filesystem::path> WindowsEmulatorConfigFiles(const std::filesystem::path& localAppData,
                                                              const std::vector<std::filesystem::path>& programFolders);
// Where a Windows build of the emulator takes a relative mount folder of
// configFile from: the folder its Start-menu entry starts it in, which is
// its program's folder (DOSBox-0.74-3, DOSBox Staging or DOSBox-X in one of
// programFolders), else the configuration's own folder.
std::filesystem::path WindowsMountBase(const std::filesystem::path& configFile,
                                       const std::vector<std::filesystem::path>& programFolders);


}  // namespace host

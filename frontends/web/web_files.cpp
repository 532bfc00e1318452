// Drive C: in the browser. The page's script mirrors the player's folder
// (or the .MEK files opened without a folder picker) into the in-memory
// file system that the DOS services read; these hooks ask it to bring a
// folder or file up to date from the folder handle before it is read, and
// to carry each write of a save on to the real file. A refused permission,
// a vanished file or one that another program changed during the save comes
// back as a reason, which the DOS services turn into a failing operation;
// a file changed since it was loaded the page gives a new node, which the
// program's own check then refuses. When the editor takes its variant
// folder, the page names the one it found a few folders below the picked C:.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "frontends/web/web.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace frontends::web {

using namespace pc;  // the page shows the emulated PC

namespace {

constexpr int ReasonSize = 160;

EM_ASYNC_JS(void, RefreshFolder, (const char* folder),
            { await Module.tonnagerFiles.beforeListing(UTF8ToString(folder)); });

EM_ASYNC_JS(void, RefreshFile, (const char* file, int forWriting),
            { await Module.tonnagerFiles.beforeOpening(UTF8ToString(file), forWriting != 0); });

// Each gives the reason of a failure into reason, "" when all went well.
EM_ASYNC_JS(void, CarryWrite, (const char* file, double offset, const uint8_t* bytes, int count, char* reason,
                               int reasonSize), {
  const data = HEAPU8.slice(bytes, bytes + count);
  const why = await Module.tonnagerFiles.afterWriting(UTF8ToString(file), offset, data);
  stringToUTF8(why, reason, reasonSize);
});

EM_ASYNC_JS(void, FinishWrites, (const char* file, char* reason, int reasonSize), {
  const why = await Module.tonnagerFiles.afterClosing(UTF8ToString(file));
  stringToUTF8(why, reason, reasonSize);
});

std::string AfterWriting(const std::filesystem::path& file, int64_t offset, const std::string& bytes) {
  char reason[ReasonSize] = {};
  CarryWrite(file.c_str(), static_cast<double>(offset), reinterpret_cast<const uint8_t*>(bytes.data()),
             static_cast<int>(bytes.size()), reason, ReasonSize);
  return reason;
}

// A DOS path is far shorter.
constexpr int LongestVariantFolder = 256;

EM_ASYNC_JS(void, AskVariantFolder, (char* path, int pathSize), {
  stringToUTF8(await Module.tonnagerFiles.variantFolderTaken(), path, pathSize);
});

std::string AfterClosing(const std::filesystem::path& file) {
  char reason[ReasonSize] = {};
  FinishWrites(file.c_str(), reason, ReasonSize);
  return reason;
}

// The variants' folder found a few folders below the C: picked by now.
std::string VariantFolderFound() {
  char path[LongestVariantFolder] = {};
  AskVariantFolder(path, LongestVariantFolder);
  return path;
}

}  // namespace

void InstallFileHooks() {
  FileHooks hooks;
  hooks.beforeListing = [](const std::filesystem::path& folder) { RefreshFolder(folder.c_str()); };
  hooks.beforeOpening = [](const std::filesystem::path& file, bool forWriting) {
    RefreshFile(file.c_str(), forWriting ? 1 : 0);
  };
  hooks.afterWriting = AfterWriting;
  hooks.afterClosing = AfterClosing;
  SetFileHooks(std::move(hooks));
  SetVariantFolderHook(VariantFolderFound);
}

}  // namespace frontends::web

// RunWindow of a build whose window front end is a module: the module is
// loaded only when a window opens, so that runs without one map none of the
// window's libraries. It is looked for where it is installed relative to
// the program, then beside the program (a build folder).
#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "frontends/frontends.h"

namespace {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

std::vector<std::filesystem::path> ModuleCandidates() {
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return {std::filesystem::path(TONNAGER_MODULE_DIR) / WindowModuleFile};
  return {(folder / TONNAGER_MODULE_FROM_BIN / WindowModuleFile).lexically_normal(),
          folder / WindowModuleFile};
}

// The entry of the first module found; a reason when none could be loaded.
WindowModuleEntry* LoadWindowModule(std::string& reason) {
  for (const std::filesystem::path& candidate : ModuleCandidates()) {
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) continue;
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reason = dlerror();
      return nullptr;
    }
    if (void* entry = dlsym(module, WindowModuleEntryName)) return reinterpret_cast<WindowModuleEntry*>(entry);
    reason = candidate.string() + " has no entry " + WindowModuleEntryName;
    return nullptr;
  }
  reason = std::string("its module ") + WindowModuleFile + " is not installed beside the program (looked for " +
           ModuleCandidates().front().string() + ")";
  return nullptr;
}

}  // namespace

int RunWindow(const FrontEndOptions& options, const std::function<void()>& program) {
  std::string reason;
  WindowModuleEntry* entry = LoadWindowModule(reason);
  if (entry == nullptr) {
    std::cerr << "tonnager: cannot open a window: " << reason << ".\n"
              << "Use 'tonnager --headless --script FILE' for a run without a window." << std::endl;
    return WindowFailureStatus;
  }
  return entry(&options, &program);
}

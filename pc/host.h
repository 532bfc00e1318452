// What the program tells the host around the emulated PC, and asks of it.
// None of these changes anything the PC shows; a run without a window
// answers them as a PC without a host would.
#pragma once

#include <functional>
#include <string>

namespace pc {

// The variant file being edited ("" before a load) and whether its values
// differ from the file's, for the window's title.
void HostShowLoadedFile(const std::string& fileName, bool changed);
// True once for each request to close the window (its close button, the
// window manager's close) that has not been answered yet.
bool HostCloseRequested();

// The window front end's side of the two calls above; empty hooks make
// them do nothing.
struct HostHooks {
  std::function<void(const std::string&, bool)> showLoadedFile;
  std::function<bool()> closeRequested;
};
void SetHostHooks(HostHooks hooks);

// The variant folder the front end found for the editor to start in, as a
// DOS path ("" for none), asked when the editor takes its folder without a
// TONNAGER.INI: the browser answers for the folder picked by then. Without
// the hook set, "".
std::string HostVariantFolder();
void SetVariantFolderHook(std::function<std::string()> hook);

}  // namespace pc

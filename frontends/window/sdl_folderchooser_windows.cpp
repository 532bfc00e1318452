// The desktop's folder chooser on Windows: the system's own file dialog,
// picking folders.
#include <windows.h>
#include <shobjidl.h>

#include <string>

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

// Shows the system's folder dialog through COM and returns the path picked. ChooseFolder holds COM
// and the dialog object for the length of the call, while PickedFolder sets the options, shows it
// and reads the result. Cancelling returns an empty path with problem untouched; a dialog that
// cannot be created or shown sets problem.
std::wstring Wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
  // The length includes the terminating null: "abc" gives 4, cut here to 3. A failed conversion
  // leaves one character, cut to an empty string.
  wide.resize(wide.size() - 1);
  return wide;
}

// The folder picked in an open dialog shown; empty when cancelled.
std::filesystem::path PickedFolder(IFileOpenDialog* dialog, const std::string& title, std::string& problem) {
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(Wide(title).c_str());
  const HRESULT shown = dialog->Show(nullptr);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {};
  IShellItem* item = nullptr;
  if (FAILED(shown) || FAILED(dialog->GetResult(&item))) {
    problem = "The folder dialog could not be shown.";
    return {};
  }
  std::filesystem::path folder;
  PWSTR path = nullptr;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    folder = path;
    CoTaskMemFree(path);
  }
  item->Release();
  return folder;
}

}  // namespace

std::filesystem::path ChooseFolder(const std::string& title, std::string& problem) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  IFileOpenDialog* dialog = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) {
    folder = PickedFolder(dialog, title, problem);
    dialog->Release();
  } else {
    problem = "The folder dialog could not be shown.";
  }
  // Only a successful CoInitializeEx is balanced, and only after the dialog has been released.
  if (SUCCEEDED(com)) CoUninitialize();
  return folder;
}

}  // namespace frontends::window

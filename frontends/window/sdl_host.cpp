// The window's title, its close requests and the screenshot key: the
// host's side of what the program reports and asks through host.h.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "host/folders.h"
#include "pc/dos.h"
#include "pc/hostfiles.h"
#include "pc/host.h"

namespace frontends::window {

namespace {

constexpr uint32_t NoticeMs = 4000;

std::string TitleText() {
  if (!state.notice.empty()) return "Tonnager - " + state.notice;
  if (state.loadedFile.empty()) return "Tonnager";
  return "Tonnager - " + state.loadedFile + (state.changed ? " (changed)" : "");
}

void ShowLoadedFile(const std::string& fileName, bool changed) {
  if (fileName == state.loadedFile && changed == state.changed) return;
  state.loadedFile = fileName;
  state.changed = changed;
  ShowTitle();
}

// Asked by the editor on its screen at every turn: a close kept for it is
// handed over once, and the question it then shows has been answered by
// the time it asks again.
bool TakeCloseRequest() {
  state.programAsksAtClose = true;
  state.closeAsked = state.closePending;
  state.closePending = false;
  return state.closeAsked;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  pc::LocalTime(now, local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The n-th name of this second's screenshot: -2, -3 ... added when the
// plain one is taken.
std::string ScreenshotName(const std::string& stem, int n) {
  return stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
}

constexpr int ScreenshotNames = 99;

}  // namespace

void InstallHostHooks() { SetHostHooks(HostHooks{ShowLoadedFile, TakeCloseRequest}); }

// Before the editor's screen nothing can be lost; once it asks, a close is
// kept for it, and a second one while it asks (or before it could) ends.
void RequestClose() {
  if (!state.programAsksAtClose || state.closePending || state.closeAsked) EndProgram(0);
  state.closePending = true;
}

void ShowTitle() {
  if (state.window != nullptr) SDL_SetWindowTitle(state.window, TitleText().c_str());
}

void ShowNotice(const std::string& text) {
  state.notice = text;
  state.noticeEndsMs = SDL_GetTicks() + NoticeMs;
  ShowTitle();
}

void ExpireNotice() {
  if (state.notice.empty() || static_cast<int32_t>(SDL_GetTicks() - state.noticeEndsMs) < 0) return;
  state.notice.clear();
  ShowTitle();
}

// Written whole before it takes a name, and never over a file there.
void SaveScreenshot() {
  const std::filesystem::path folder = host::PicturesFolder();
  const std::string stem = "tonnager-" + TimeStamp();
  std::vector<uint8_t> png;
  std::filesystem::path file;
  const bool saved =
      ScreenshotPng(false, png) &&
      pc::WriteNewFile(folder, reinterpret_cast<const char*>(png.data()), png.size(),
                       [&stem](int n) { return ScreenshotName(stem, n); }, ScreenshotNames, file);
  ShowNotice(saved ? "screenshot saved as " + file.string()
                   : "screenshot not saved: " + folder.string() + " cannot be written");
}

}  // namespace frontends::window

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
#include "hostio/hostfiles.h"
#include "pc/dos.h"
#include "pc/host.h"

namespace frontends::window {

namespace {

constexpr uint32_t NoticeMs = 4000;

std::string TitleText() {
  if (!state.title.notice.empty()) return "Tonnager - " + state.title.notice;
  if (state.title.loadedFile.empty()) return "Tonnager";
  return "Tonnager - " + state.title.loadedFile + (state.title.changed ? " (changed)" : "");
}

void ShowLoadedFile(const std::string& fileName, bool changed) {
  if (fileName == state.title.loadedFile && changed == state.title.changed) return;
  state.title.loadedFile = fileName;
  state.title.changed = changed;
  ShowTitle();
}

// Asked by the editor on its screen at every turn: a close kept for it is
// handed over once, and the question it then shows has been answered by
// the time it asks again.
bool TakeCloseRequest() {
  state.closing.programAsks = true;
  state.closing.asked = state.closing.pending;
  state.closing.pending = false;
  return state.closing.asked;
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
  if (!state.closing.programAsks || state.closing.pending || state.closing.asked) EndProgram(0);
  state.closing.pending = true;
}

void ShowTitle() {
  if (state.window != nullptr) SDL_SetWindowTitle(state.window, TitleText().c_str());
}

void ShowNotice(const std::string& text) {
  state.title.notice = text;
  state.title.noticeEndsMs = SDL_GetTicks() + NoticeMs;
  ShowTitle();
}

void ExpireNotice() {
  if (state.title.notice.empty() || static_cast<int32_t>(SDL_GetTicks() - state.title.noticeEndsMs) < 0) return;
  state.title.notice.clear();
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

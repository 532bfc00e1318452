// Input and pacing: at every keyboard or mouse poll the window's events
// become keys and presses of the PC, pending changes are presented, and a
// program that keeps finding nothing is let to rest until the next event or
// clock tick.
#include <algorithm>
#include <array>
#include <string>

#include "frontends/pacing.h"
#include "frontends/window/window.h"
#include "pc/dos.h"
#include "pc/keys.h"
#include "pc/screen.h"

namespace frontends::window {

namespace {

constexpr uint32_t LongestRestMs = 100;

// The scan code of an extended key, 0 for any other. The keypad's keys act
// as the main ones while Num Lock is off; with it on, their digits arrive
// as text.
uint8_t ExtendedScanCode(const SDL_Keysym& key) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return static_cast<uint8_t>(scan::F1 + (key.sym - SDLK_F1));
  switch (key.sym) {
    case SDLK_UP: return scan::Up;
    case SDLK_DOWN: return scan::Down;
    case SDLK_LEFT: return ctrl ? scan::CtrlLeft : scan::Left;
    case SDLK_RIGHT: return ctrl ? scan::CtrlRight : scan::Right;
    case SDLK_HOME: return scan::Home;
    case SDLK_END: return scan::End;
    case SDLK_PAGEUP: return scan::PgUp;
    case SDLK_PAGEDOWN: return scan::PgDn;
    case SDLK_INSERT: return scan::Ins;
    case SDLK_DELETE: return scan::Del;
    default: break;
  }
  if (key.mod & KMOD_NUM) return 0;
  switch (key.scancode) {
    case SDL_SCANCODE_KP_8: return scan::Up;
    case SDL_SCANCODE_KP_2: return scan::Down;
    case SDL_SCANCODE_KP_4: return ctrl ? scan::CtrlLeft : scan::Left;
    case SDL_SCANCODE_KP_6: return ctrl ? scan::CtrlRight : scan::Right;
    case SDL_SCANCODE_KP_7: return scan::Home;
    case SDL_SCANCODE_KP_1: return scan::End;
    case SDL_SCANCODE_KP_9: return scan::PgUp;
    case SDL_SCANCODE_KP_3: return scan::PgDn;
    case SDL_SCANCODE_KP_0: return scan::Ins;
    case SDL_SCANCODE_KP_PERIOD: return scan::Del;
    default: return 0;
  }
}

// Keys that give a control character rather than text.
char ControlCharacter(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::Enter;
    case SDLK_ESCAPE: return key::Esc;
    case SDLK_BACKSPACE: return key::Backspace;
    case SDLK_TAB: return key::Tab;
    default: return 0;
  }
}

// The window's own keys, which the PC never sees: F11 and Alt+Enter full
// screen, F10 the scaling, Ctrl+F5 and Print Screen a screenshot, Alt+F4 a
// close (a window manager usually takes that one itself). The program reads
// no function key.
bool HandleWindowKey(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  const bool alt = (key.mod & KMOD_ALT) != 0, ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  const bool fullscreen = (enter && alt) || key.sym == SDLK_F11;
  const bool screenshot = key.sym == SDLK_PRINTSCREEN || (ctrl && key.sym == SDLK_F5);
  if (!fullscreen && key.sym != SDLK_F10 && !screenshot && !(alt && key.sym == SDLK_F4)) return false;
  if (event.repeat) return true;
  if (fullscreen) ++state.input.fullscreenToggles;
  if (key.sym == SDLK_F10) SwitchScaling();
  if (screenshot) SaveScreenshot();
  if (key.sym == SDLK_F4) RequestClose();
  return true;
}

// A key the PC's full typeahead buffer cannot take yet waits in the
// window's own queue, so that keys typed while the program is busy are not
// lost; at most HeldKeysMost wait there.
constexpr size_t HeldKeysMost = 256;

void TypeKey(const std::string& key) {
  if (state.input.heldKeys.empty() && PushKey(key)) return;
  if (state.input.heldKeys.size() < HeldKeysMost) state.input.heldKeys.push_back(key);
}

// Into the PC's buffer as far as it has room; true when any key went in.
bool FeedHeldKeys() {
  bool fed = false;
  while (!state.input.heldKeys.empty() && PushKey(state.input.heldKeys.front())) {
    state.input.heldKeys.pop_front();
    fed = true;
  }
  return fed;
}

bool HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  if (HandleWindowKey(event)) return false;
  if (const uint8_t scan = ExtendedScanCode(key)) {
    TypeKey(ExtendedKey(scan));
    return true;
  }
  if (const char control = ControlCharacter(key.sym)) {
    TypeKey(std::string(1, control));
    return true;
  }
  return false;
}

// Decodes UTF-8 text and types each character that code page 437 has.
bool HandleText(const char* text) {
  bool typed = false;
  const std::string utf8 = text;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t codePoint = 0;
    if (!NextUtf8CodePoint(utf8, pos, codePoint)) {
      ++pos;
      continue;
    }
    if (const uint8_t c = Cp437FromUnicode(codePoint)) {
      TypeKey(std::string(1, static_cast<char>(c)));
      typed = true;
    }
  }
  return typed;
}

// The host's own arrow shows wherever the PC's pointer cannot follow: over
// the bars, and outside the range the program confined it to, where the
// PC's pointer waits at the edge.
void ShowHostPointer(bool inRange) {
  if (inRange == state.input.pointerInRange) return;
  state.input.pointerInRange = inRange;
  SDL_ShowCursor(inRange ? SDL_DISABLE : SDL_ENABLE);
}

// Window positions come in the window's units, the layout is in its
// pixels: more of them on a high-density screen.
void ToPixels(int& x, int& y) {
  int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(state.window, &width, &height);
  SDL_GetWindowSizeInPixels(state.window, &pixelWidth, &pixelHeight);
  if (width <= 0 || height <= 0 || (width == pixelWidth && height == pixelHeight)) return;
  x = static_cast<int>(static_cast<int64_t>(x) * pixelWidth / width);
  y = static_cast<int>(static_cast<int64_t>(y) * pixelHeight / height);
}

// The screen pixel under a window position, letterboxing accounted for.
void MovePointerTo(int windowX, int windowY) {
  const Layout& layout = state.scaler.layout;
  if (layout.width <= 0 || layout.height <= 0) return;
  ToPixels(windowX, windowY);
  const int column = std::clamp(windowX - layout.left, 0, layout.width - 1);
  const int row = std::clamp(windowY - layout.top, 0, layout.height - 1);
  const int x = layout.sourceColumn[column], y = layout.sourceRow[row];
  MoveMouse(x, y);
  const MouseDriverState& mouse = machine.mouse;
  const bool overImage = column == windowX - layout.left && row == windowY - layout.top;
  ShowHostPointer(overImage && mouse.x == x && mouse.y == y);
}

// A range set by the program can leave the PC's pointer behind the host's.
void FollowHostPointerIfRangeChanged() {
  const MouseDriverState& mouse = machine.mouse;
  const std::array<int16_t, 4> range{mouse.xMin, mouse.xMax, mouse.yMin, mouse.yMax};
  if (range == state.input.rangeSeen) return;
  state.input.rangeSeen = range;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (SDL_GetMouseFocus() == state.window) MovePointerTo(x, y);
}

bool HandleButtonDown(const SDL_MouseButtonEvent& event) {
  int button = -1;
  if (event.button == SDL_BUTTON_LEFT) button = 0;
  if (event.button == SDL_BUTTON_RIGHT) button = 1;
  if (event.button == SDL_BUTTON_MIDDLE) button = 2;
  if (button < 0) return false;
  MovePointerTo(event.x, event.y);
  PressMouseButton(button);
  return true;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      FollowWindowSize();
      state.redrawAll = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      state.redrawAll = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SDL_ResetKeyboard();  // no key or modifier stays down from before
      break;
    case SDL_WINDOWEVENT_CLOSE: RequestClose(); break;
    default: break;
  }
}

// Gives whether the event put a key or a press into the machine.
bool HandleEvent(const SDL_Event& event) {
  bool delivered = false;
  switch (event.type) {
    case SDL_QUIT: EndProgram(0);  // a signal: window closes come as window events
    case SDL_SYSWMEVENT:
      if (WindowDestroyed(*event.syswm.msg)) EndProgram(0);
      break;
    case SDL_KEYDOWN: delivered = HandleKeyDown(event.key); break;
    case SDL_TEXTINPUT: delivered = HandleText(event.text.text); break;
    case SDL_MOUSEMOTION: MovePointerTo(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: delivered = HandleButtonDown(event.button); break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    default: break;
  }
  if (delivered) NoteInputEvent(event.common.timestamp);
  return delivered;
}

// The events SDL holds, without asking the display for more. A flood of
// Alt+Enter toggles once per batch of events at most.
bool TakeEvents() {
  bool delivered = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    delivered = HandleEvent(event) || delivered;
  if (state.input.fullscreenToggles % 2 == 1) ToggleFullscreen();
  state.input.fullscreenToggles = 0;
  return delivered;
}

void Rest() {
  const uint32_t timeout = std::min(
      frontends::MillisecondsUntilNextTick(state.input.pacing, HostSecondsSinceMidnight(), LongestRestMs),
      MillisecondsUntilPresentDue());
  if (timeout == 0) return;
  if (DisplayConnectionWatched()) {
    // The display is read only when its connection has something; having
    // waited on it counts as a look for PumpEventsIfAny.
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && WaitForDisplayEvents(timeout)) {
      SDL_PumpEvents();
      state.input.lastPumpMs = SDL_GetTicks();
    }
    state.input.lastEventCheckMs = SDL_GetTicks();
    if (TerminationSignalled()) EndProgram(0);
  } else {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout))) HandleEvent(event);
    state.input.lastPumpMs = SDL_GetTicks();
  }
  TakeEvents();
  PresentIfDue();
}

void OnPoll(PollKind) {
  if (WindowLost() || TerminationSignalled()) EndProgram(0);
  frontends::NoteTimerReading(state.input.pacing);
  const bool fed = FeedHeldKeys();
  // The first picture goes out before the events of the window's start
  // are read.
  if (!state.presenter.presentedOnce) PresentIfDue();
  const bool delivered = PumpEventsIfAny() || fed;
  ExpireNotice();
  FollowHostPointerIfRangeChanged();
  PresentIfDue();
  if (delivered || !frontends::MayRest(state.input.pacing)) return;
  NoteIdle();
  Rest();
}

}  // namespace

// A flood of Alt+Enter or F11 toggles once per batch of events at most.
bool PumpEvents() {
  SDL_PumpEvents();
  state.input.lastPumpMs = SDL_GetTicks();
  return TakeEvents();
}

bool PumpEventsIfAny() {
  // A turn of a program that waits takes less than the check's interval,
  // so only a busy one looks between its rests.
  constexpr uint32_t CheckEveryMs = 4, PumpAtLeastEveryMs = 10;
  const uint32_t now = SDL_GetTicks();
  if (!DisplayConnectionWatched() && now - state.input.lastPumpMs >= PumpAtLeastEveryMs) return PumpEvents();
  if (now - state.input.lastEventCheckMs < CheckEveryMs) return TakeEvents();
  state.input.lastEventCheckMs = now;
  return DisplayEventsWaiting() ? PumpEvents() : TakeEvents();
}

// Without a window manager to ask, full screen is the window moved over
// the whole display, and back.
void CoverDisplay(bool cover) {
  if (cover) {
    SDL_GetWindowPosition(state.window, &state.input.windowed.x, &state.input.windowed.y);
    SDL_GetWindowSize(state.window, &state.input.windowed.w, &state.input.windowed.h);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(state.window), 0), &display) != 0) return;
    SDL_SetWindowPosition(state.window, display.x, display.y);
    SDL_SetWindowSize(state.window, display.w, display.h);
  } else {
    SDL_SetWindowPosition(state.window, state.input.windowed.x, state.input.windowed.y);
    SDL_SetWindowSize(state.window, state.input.windowed.w, state.input.windowed.h);
  }
}

void ToggleFullscreen() {
  state.fullscreen = !state.fullscreen;
  if (state.windowManager) {
    SDL_SetWindowFullscreen(state.window, state.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    CoverDisplay(state.fullscreen);
  }
  FollowWindowSize();
  state.redrawAll = true;
}

Scaling ScalingInUse() {
  if (state.scalingChosen) return state.scaling;
  return state.fullscreen ? Scaling::Smooth : Scaling::Crisp;
}

void SwitchScaling() {
  state.scaling = ScalingInUse() == Scaling::Crisp ? Scaling::Smooth : Scaling::Crisp;
  state.scalingChosen = true;
  ShowNotice(state.scaling == Scaling::Crisp ? "crisp scaling: whole pixels (F10 switches)"
                                             : "smooth scaling: the picture fills the height (F10 switches)");
  state.scaler.layout = Layout{};
  FollowWindowSize();
  state.redrawAll = true;
}

void InstallPollHook() { SetPollHook(OnPoll); }

}  // namespace frontends::window

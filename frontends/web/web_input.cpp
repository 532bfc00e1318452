// Input and pacing in the browser. The page queues its key and pointer
// events; at every keyboard or mouse poll they become keys, moves and
// presses of the PC. The browser runs its own work only while the program
// is suspended, so the program yields a turn at least once a display
// refresh while busy, and a program that keeps finding nothing rests until
// the next clock tick or the next event.
#include <emscripten.h>

#include <string>

#include "frontends/pacing.h"
#include "frontends/web/web.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace frontends::web {

using namespace pc;  // the page shows the emulated PC

namespace {

constexpr double BusyTurnMs = 16;
constexpr uint32_t LongestRestMs = 100;
constexpr int KeyNameSize = 32;

// Event kinds as the page's queue gives them.
constexpr int NoEvent = 0, KeyEvent = 1, MoveEvent = 2, PressEvent = 3;
// Modifier bits of a key event.
constexpr int CtrlBit = 1;

struct PaceState {
  double lastTurnMs = 0;  // when the browser last had its turn
  frontends::IdlePacing idle;
};

PaceState pace;

// Fills numbers (x, y, button or modifiers) and, for a key, its DOM key
// name; gives the event's kind.
EM_JS(int, TakePageEvent, (int* numbers, char* keyName, int keyNameSize), {
  const event = Module.tonnagerPage.takeEvent();
  if (!event) return 0;
  HEAP32[numbers >> 2] = event.x | 0;
  HEAP32[(numbers >> 2) + 1] = event.y | 0;
  HEAP32[(numbers >> 2) + 2] = event.extra | 0;
  stringToUTF8(event.key || "", keyName, keyNameSize);
  return event.kind;
});

// Resolves after ms milliseconds, or at once when the page queues an event.
EM_ASYNC_JS(void, RestUntilEventOrTimeout, (int ms), { await Module.tonnagerPage.rest(ms); });

uint8_t ExtendedScanCode(const std::string& name, bool ctrl) {
  if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int number = std::stoi(name.substr(1));
    return number >= 1 && number <= 10 ? static_cast<uint8_t>(scan::F1 + number - 1) : 0;
  }
  if (name == "ArrowUp") return scan::Up;
  if (name == "ArrowDown") return scan::Down;
  if (name == "ArrowLeft") return ctrl ? scan::CtrlLeft : scan::Left;
  if (name == "ArrowRight") return ctrl ? scan::CtrlRight : scan::Right;
  if (name == "Home") return scan::Home;
  if (name == "End") return scan::End;
  if (name == "PageUp") return scan::PgUp;
  if (name == "PageDown") return scan::PgDn;
  if (name == "Insert") return scan::Ins;
  if (name == "Delete") return scan::Del;
  return 0;
}

char ControlCharacter(const std::string& name) {
  if (name == "Enter") return key::Enter;
  if (name == "Escape") return key::Esc;
  if (name == "Backspace") return key::Backspace;
  if (name == "Tab") return key::Tab;
  return 0;
}

// The code page 437 character of a key's text (one UTF-8 character), 0
// when it has none.
uint8_t Cp437Character(const std::string& text) {
  size_t pos = 0;
  char32_t codePoint = 0;
  if (text.empty() || !NextUtf8CodePoint(text, pos, codePoint) || pos != text.size()) return 0;
  return Cp437FromUnicode(codePoint);
}

void DeliverKey(const std::string& name, int modifiers) {
  if (const uint8_t code = ExtendedScanCode(name, (modifiers & CtrlBit) != 0)) {
    PushKey(ExtendedKey(code));
  } else if (const char control = ControlCharacter(name)) {
    PushKey(std::string(1, control));
  } else if (const uint8_t c = Cp437Character(name)) {
    PushKey(std::string(1, static_cast<char>(c)));
  }
}

void TakePageInput() {
  int numbers[3] = {};
  char keyName[KeyNameSize] = {};
  for (;;) {
    switch (TakePageEvent(numbers, keyName, KeyNameSize)) {
      case NoEvent: return;
      case KeyEvent: DeliverKey(keyName, numbers[2]); break;
      case MoveEvent: MoveMouse(numbers[0], numbers[1]); break;
      case PressEvent:
        MoveMouse(numbers[0], numbers[1]);
        PressMouseButton(numbers[2]);
        break;
      default: break;
    }
  }
}

void GiveBrowserTurn(int restMs) {
  Present();
  if (restMs > 0) {
    RestUntilEventOrTimeout(restMs);
  } else {
    emscripten_sleep(0);
  }
  pace.lastTurnMs = emscripten_get_now();
}

// A program that keeps finding nothing rests until its next tick; a busy
// one still yields a turn once a display refresh.
void OnPoll(PollKind) {
  TakePageInput();
  frontends::NoteTimerReading(pace.idle);
  if (frontends::MayRest(pace.idle)) {
    const double now = HostSecondsSinceMidnight();
    GiveBrowserTurn(int(frontends::MillisecondsUntilNextTick(pace.idle, now, LongestRestMs)));
  } else if (emscripten_get_now() - pace.lastTurnMs >= BusyTurnMs) {
    GiveBrowserTurn(0);
  }
}

}  // namespace

void InstallPollHook() {
  pace = PaceState{};
  pace.lastTurnMs = emscripten_get_now();
  SetPollHook(OnPoll);
}

}  // namespace frontends::web

// The monkey's script: random input lines from a seed, weighted towards the
// keys and buttons that open the program's dialogs, with the one guard that
// keeps a run from ending at the exit prompt.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "monkey.h"

namespace monkey {

uint64_t Random::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Between(int low, int high) {
  const uint64_t span = static_cast<uint64_t>(high - low) + 1;
  return low + static_cast<int>(Next() % span);
}

bool Random::Chance(int percent) { return Between(1, 100) <= percent; }

// The command bar's [Q]uit covers x 272-319, y 8-22; the exit prompt's
// [Y]es 256-295 and [N]o 344-383, both at y 232-246. Quit and Yes are
// taken wider, No narrower: the guard errs towards forbidding a Yes.
const Zone QuitButton{"quit button", 264, 2, 327, 28};
const Zone ExitYesButton{"exit yes", 248, 226, 303, 252};
const Zone ExitNoButton{"exit no", 347, 234, 380, 244};
// The path dialog's [N]o: x 224-255, y 256-270, taken wider.
const Zone PathNoButton{"path no", 216, 250, 263, 276};

const std::vector<Zone>& TargetZones() {
  static const std::vector<Zone> zones = {
      {"command bar", 8, 6, 327, 24},
      {"step buttons", 216, 134, 343, 313},
      {"exit prompt", 248, 226, 392, 252},
      {"path dialog buttons", 160, 254, 336, 272},
      {"path dialog", 152, 186, 488, 278},
      {"load confirmation buttons", 232, 238, 408, 256},
      {"ok buttons", 294, 256, 346, 340},
      {"help menu", 232, 172, 408, 306},
      {"picker names", 0, 16, 639, 47},
      {"picker list", 0, 0, 639, 463},
      {"picker abort", 440, 460, 639, 479},
      {"dialog middle", 150, 150, 490, 350},
  };
  return zones;
}

namespace {

int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

}  // namespace

bool LandsIn(const Zone& zone, int x, int y) {
  return zone.Contains(Clamp(x, 0, 350), Clamp(y, 0, 335)) ||
         zone.Contains(Clamp(x, 0, 639), Clamp(y, 0, 479));
}

namespace {

const std::vector<std::string>& MovingKeys() {
  static const std::vector<std::string> keys = {"Up",       "Down",      "Left",  "Right", "CtrlLeft",
                                                "CtrlRight", "Enter",    "Esc",   "Space", "Enter",
                                                "Down",      "Right",    "Up"};
  return keys;
}

const std::vector<std::string>& OtherNamedKeys() {
  static const std::vector<std::string> keys = {
      "Backspace", "Tab", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1",
      "F2",        "F3",  "F4",   "F5",  "F6",   "F7",   "F8",  "F9",  "F10"};
  return keys;
}

// Commands of the editor, answers of the prompts, letters of the help menu.
constexpr const char* MeaningfulLetters = "LSHMQYNAOGKWJE+-";
constexpr const char* Punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
const std::vector<std::string>& FarCharacters() {
  static const std::vector<std::string> characters = {"é", "ü", "░", "█", "ß", "±", "Ç", "£"};
  return characters;
}

char AnyOf(Random& random, const std::string& set) {
  return set[static_cast<size_t>(random.Between(0, static_cast<int>(set.size()) - 1))];
}

template <typename T>
const T& AnyOf(Random& random, const std::vector<T>& items) {
  return items[static_cast<size_t>(random.Between(0, static_cast<int>(items.size()) - 1))];
}

char AnyCase(Random& random, char c) {
  if (c >= 'A' && c <= 'Z' && random.Chance(40)) return static_cast<char>(c - 'A' + 'a');
  return c;
}

std::string RandomKey(Random& random) {
  const int pick = random.Between(1, 100);
  if (pick <= 32) return AnyOf(random, MovingKeys());
  if (pick <= 60) return std::string(1, AnyCase(random, AnyOf(random, std::string(MeaningfulLetters))));
  if (pick <= 72) return std::string(1, AnyCase(random, static_cast<char>(random.Between('A', 'Z'))));
  if (pick <= 78) return std::string(1, static_cast<char>(random.Between('0', '9')));
  if (pick <= 88) return std::string(1, AnyOf(random, std::string(Punctuation)));
  if (pick <= 91) return AnyOf(random, FarCharacters());
  return AnyOf(random, OtherNamedKeys());
}

// Text for `type`: mostly what the path field takes, some of what it drops.
std::string RandomText(Random& random) {
  static const std::string pathCharacters = "ABCDMEKQXZabcdmekqxz0123456789\\\\\\::_";
  static const std::string otherCharacters = " .-*?#YNyn";
  std::string text;
  const int length = random.Between(1, 14);
  for (int i = 0; i < length; i++)
    text += random.Chance(85) ? AnyOf(random, pathCharacters) : AnyOf(random, otherCharacters);
  return text;
}

// Keeps the exit prompt from ever being answered Yes: the prompt may be
// open from a Q until the next N or click on [N]o.
class QuitGuard {
 public:
  bool AllowsCharacter(char c) const { return !(pending_ && (c == 'Y' || c == 'y')); }
  bool AllowsClick(int x, int y) const { return !(pending_ && LandsIn(ExitYesButton, x, y)); }
  void NoteCharacter(char c) {
    if (c == 'Q' || c == 'q') pending_ = true;
    if (c == 'N' || c == 'n') pending_ = false;
  }
  void NoteClick(int x, int y) {
    if (LandsIn(QuitButton, x, y)) pending_ = true;
    // [N]o answers only when the click surely lands on it.
    if (ExitNoButton.Contains(x, y)) pending_ = false;
  }
  bool Pending() const { return pending_; }

 private:
  bool pending_ = false;
};

// The path entry field reads only the keyboard: a click while it is open
// stays counted by the mouse driver and is seen by the next prompt that
// polls the mouse, where it could answer the exit question behind the quit
// guard's back. So no left click goes in while the field may be open: from
// an N (or a click on the path dialog's [N]o) until the next Enter.
class PathFieldGuard {
 public:
  bool AllowsLeftClick() const { return !mayBeOpen_; }
  void NoteKey(const std::string& key) {
    if (key == "N" || key == "n") mayBeOpen_ = true;
    if (key == "Enter") mayBeOpen_ = false;
  }
  void NoteClick(int x, int y) {
    if (LandsIn(PathNoButton, x, y)) mayBeOpen_ = true;
  }
  bool MayBeOpen() const { return mayBeOpen_; }

 private:
  bool mayBeOpen_ = false;
};

class ScriptWriter {
 public:
  ScriptWriter(uint64_t seed, const std::string& observeFolder, int observeEvery)
      : seed_(seed), random_(seed), observeFolder_(observeFolder), observeEvery_(observeEvery) {}

  std::string Write(int lines) {
    script_ << "# monkey script, seed " << seed_ << ", " << lines << " input lines\n";
    while (written_ < lines) WriteOne();
    if (!observeFolder_.empty()) script_ << "text " << observeFolder_ << "/END.txt\n";
    return script_.str();
  }

 private:
  void WriteOne() {
    if (guard_.Pending() && random_.Chance(25)) return Key("N");
    if (field_.MayBeOpen() && random_.Chance(10)) return Key("Enter");
    const int pick = random_.Between(1, 1000);
    if (pick <= 520) return Key(RandomKey(random_));
    if (pick <= 570) return Type(RandomText(random_));
    if (pick <= 590) return TypeVariantFolder();
    if (pick <= 610) return LoadSequence();
    if (pick <= 800) return AimedClick();
    if (pick <= 860) return WildClick(0);
    if (pick <= 890) return WildClick(1);
    if (pick <= 950) return Move();
    return Wait();
  }

  void Line(const std::string& text) {
    script_ << text << '\n';
    written_++;
    if (!observeFolder_.empty() && written_ % observeEvery_ == 0)
      script_ << "text " << observeFolder_ << "/" << written_ << ".txt\n";
  }

  void Key(const std::string& key) {
    if (key.size() == 1) {
      if (!guard_.AllowsCharacter(key[0])) return;
      guard_.NoteCharacter(key[0]);
    }
    field_.NoteKey(key);
    Line("key " + key);
  }

  void Type(std::string text) {
    for (char& c : text) {
      if (!guard_.AllowsCharacter(c)) c = 'X';
      guard_.NoteCharacter(c);
      field_.NoteKey(std::string(1, c));
    }
    Line("type " + text);
  }

  // In the path field this gets back to the demo folder; elsewhere it is
  // just more keys.
  void TypeVariantFolder() {
    Type(random_.Chance(50) ? "C:\\MECH2\\MEK" : "c:\\mech2\\mek\\");
    Key("Enter");
  }

  void LoadSequence() {
    Key(random_.Chance(50) ? "L" : "l");
    Key("Y");
    const int moves = random_.Between(0, 5);
    for (int i = 0; i < moves; i++) Key(random_.Chance(60) ? "Right" : "Down");
    Key("Enter");
    Key(random_.Chance(80) ? "Y" : "N");
  }

  void Click(int x, int y, int button) {
    if (button == 0) {
      if (!guard_.AllowsClick(x, y) || !field_.AllowsLeftClick()) return;
      guard_.NoteClick(x, y);
      field_.NoteClick(x, y);
    }
    Line("click " + std::to_string(x) + " " + std::to_string(y) + (button == 1 ? " right" : ""));
  }

  void AimedClick() {
    const Zone& zone = AnyOf(random_, TargetZones());
    Click(random_.Between(zone.x1, zone.x2), random_.Between(zone.y1, zone.y2), 0);
  }

  // Anywhere, also far outside the screen and the pointer's range.
  void WildClick(int button) { Click(random_.Between(-120, 760), random_.Between(-120, 600), button); }

  void Move() {
    Line("move " + std::to_string(random_.Between(-60, 700)) + " " + std::to_string(random_.Between(-60, 540)));
  }

  void Wait() {
    static const char* const waits[] = {"0", "0.05", "0.1", "0.2", "0.3", "0.6"};
    Line(std::string("wait ") + waits[random_.Between(0, 5)]);
  }

  uint64_t seed_;
  Random random_;
  QuitGuard guard_;
  PathFieldGuard field_;
  std::ostringstream script_;
  std::string observeFolder_;
  int observeEvery_;
  int written_ = 0;
};

}  // namespace

std::string MonkeyScript(uint64_t seed, int lines, const std::string& observeFolder, int observeEvery) {
  ScriptWriter writer(seed, observeFolder, std::max(1, observeEvery));
  return writer.Write(lines);
}

}  // namespace monkey

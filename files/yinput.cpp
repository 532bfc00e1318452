// YINPUT: the single-line entry field in which a new path is typed.
#include "files/yinput.h"

#include "pc/keys.h"
#include "pc/screen.h"

namespace {

bool IsPathCharacter(char k) {
  return (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') ||
         k == '\\' || k == '_';
}

void BlankField(int16_t column, int16_t row, int16_t maximum) {
  LocateText(row, column);
  PrintText(std::string(maximum, ' '), false);
  LocateText(row, column);
}

// Extended keys (a zero byte and the scan code) are skipped.
char WaitForCharacter() {
  for (;;) {
    std::string key = ReadKey();
    if (key.size() == 1) return key[0];
  }
}

std::string FinishedPath(std::string text) {
  if (!text.empty() && text.back() != '\\') text += '\\';
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

std::string EditPathField(int16_t column, int16_t row, int16_t maximum) {
  for (;;) {
    BlankField(column, row, maximum);
    std::string text;
    int16_t count = 0;
    for (;;) {
      char k = WaitForCharacter();
      if (IsPathCharacter(k) || (k == ':' && count == 1)) {
        ++count;
        if (count <= maximum) {
          text += k;
          PrintText(std::string(1, k), false);
        }
      } else if (k == key::Backspace && !text.empty()) {
        --count;
        text.pop_back();
        LocateText(row, column + count);
        PrintText(" ", false);
        LocateText(row, column + count);
      } else if (k == key::Enter) {
        return FinishedPath(text);
      }
      // Typing into a full field throws the entry away and starts again.
      if (count > maximum) break;
    }
  }
}

// Reading and checking scripts before a headless run starts.
#include <gtest/gtest.h>

#include <cctype>

#include "frontends/headless/headless.h"
#include "pc/machine.h"
#include "support/scancodes.h"

namespace {

using namespace support::scancode;

// Checks headless::ParseScript by itself, with no program running: which lines it refuses and in
// what words, and what a good line turns into. Each BadLine is set into a small script by
// BadScriptTest, which looks at the error's prefix and wording. The other tests parse whole texts
// and read the resulting script.lines, where keys, ticks, coordinates and file names are already
// translated, or probe the limits on length and waiting time.
struct BadLine {
  const char* text;
  const char* problem;  // part of the message after "name:LINE: "
};

// Each bad line becomes a test of its own, so one wrong message does not hide the others.
class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptTest, IsRefusedWithItsLineNumber) {
  // The bad line comes after a comment, a blank line and a good line, so the
  // number counts every line of the file.
  const std::string text = std::string("# start\n\nkey Enter\n") + GetParam().text + "\nkey Esc\n";
  headless::Script script;
  std::string error;
  EXPECT_FALSE(headless::ParseScript(text, "run.txt", script, error));
  // rfind with position 0 can match only at the very start, which makes this a test for the
  // prefix.
  EXPECT_EQ(error.rfind("run.txt:4: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// The literal with \x01 is split in two because b is a hex digit and would otherwise be read as
// part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    ::testing::Values(BadLine{"jump 3", "unknown command 'jump'"},
                      BadLine{"Key Enter", "unknown command 'Key'"},
                      BadLine{"key", "key: expected one key"},
                      BadLine{"key Enter Esc", "key: expected one key"},
                      BadLine{"key F11", "unknown key 'F11'"},
                      BadLine{"key ab", "unknown key 'ab'"},
                      BadLine{"type", "nothing to type"},
                      BadLine{"type a\x01" "b", "cannot type"},
                      BadLine{"type \xff", "not valid UTF-8"},
                      BadLine{"move 10", "move: expected X Y"},
                      BadLine{"move 10 y", "'y' is not a whole number"},
                      BadLine{"move 1.5 2", "'1.5' is not a whole number"},
                      BadLine{"click 1 2 middle", "expected 'right'"},
                      BadLine{"click 1 2 right 4", "click: expected X Y [right]"},
                      BadLine{"wait", "wait: expected a number of seconds"},
                      BadLine{"wait -1", "not a number of seconds"},
                      BadLine{"wait soon", "not a number of seconds"},
                      BadLine{"wait 600.1", "not a number of seconds from 0 to 600"},
                      BadLine{"wait 1000000", "not a number of seconds from 0 to 600"},
                      BadLine{"screenshot", "expected FILE.png [pointer]"},
                      BadLine{"screenshot shot.bmp", "must end in .png"},
                      BadLine{"screenshot shot.png cursor", "expected FILE.png [pointer]"},
                      BadLine{"pixels", "pixels: expected FILE"},
                      BadLine{"text a b", "text: expected FILE"},
                      BadLine{"pointer now", "pointer: takes nothing"}),
    [](const testing::TestParamInfo<BadLine>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "move 1.5 2" becomes
      // move_1_5_2. Lines that differ only in punctuation would get the same name, which
      // GoogleTest rejects. The cast matters for \xff, as isalnum is undefined for negative
      // values.
      for (const char* c = info.param.text; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(ScriptParse, LinesAndWaitsUpToTheirBounds) {
  // "type " takes 5 bytes, so the line is exactly as long as allowed. The \r\n after it does not
  // count towards the length.
  const std::string longest = "type " + std::string(headless::MaxScriptLineBytes - 5, 'a');
  headless::Script script;
  std::string error;
  EXPECT_TRUE(headless::ParseScript("key a\n" + longest + "\r\n# " + std::string(4094, '#') + "\n", "s", script,
                                    error))
      << error;
  EXPECT_EQ(script.lines.at(1).keys.size(), headless::MaxScriptLineBytes - 5);
  // One byte more is refused. The line is the third because the blank line counts, though it
  // yields no entry in script.lines.
  EXPECT_FALSE(headless::ParseScript("key a\n\n" + longest + "a\nkey b\n", "s", script, error));
  EXPECT_EQ(error, "s:3: the line is longer than 4096 bytes");
  // The limit holds for comments as well, although their content is ignored.
  EXPECT_FALSE(headless::ParseScript("#" + std::string(5000, ' ') + "\n", "s", script, error));
  EXPECT_EQ(error, "s:1: the line is longer than 4096 bytes");
  ASSERT_TRUE(headless::ParseScript("wait 600\n", "s", script, error)) << error;
  // 600 × 18.2065 is 10923.9, rounded to 10924 ticks.
  EXPECT_EQ(script.lines.at(0).ticks, 10924);
}

TEST(ScriptParse, TranslatesEveryCommand) {
  // The first line ends in \r\n and the second is indented; neither may leak into the key. "enter"
  // shows that key names ignore case, whereas command names do not: "Key" is refused above.
  const std::string text =
      "key L\r\n"
      "  key -\n"
      "key enter\n"
      "key CtrlRight\n"
      "key F10\n"
      "type Ab 1\n"
      "move -5 700\n"
      "click 12 34\n"
      "click 5 6 right\n"
      "wait 1\n"
      "wait 0.03\n"
      "screenshot a.png\n"
      "screenshot b.PNG pointer\n"
      "pixels p.bin\n"
      "text t.txt\n"
      "pointer\n";
  headless::Script script;
  std::string error;
  ASSERT_TRUE(headless::ParseScript(text, "s", script, error)) << error;
  // One entry per command. An ASSERT, because the indexing below would run past the end of a
  // shorter list.
  ASSERT_EQ(script.lines.size(), 16u);
  const auto& l = script.lines;
  using headless::Command;
  EXPECT_EQ(l[0].keys, std::vector<std::string>{"L"});
  EXPECT_EQ(l[1].keys, std::vector<std::string>{"-"});
  // Line numbers start at 1, while the entries are indexed from 0.
  EXPECT_EQ(l[1].lineNumber, 2);
  EXPECT_EQ(l[2].keys, std::vector<std::string>{"\r"});
  EXPECT_EQ(l[3].keys, std::vector<std::string>{pc::ExtendedKey(CtrlRight)});
  EXPECT_EQ(l[4].keys, std::vector<std::string>{pc::ExtendedKey(F10)});
  EXPECT_EQ(l[5].command, Command::Type);
  // Typed text is split into one key per character, and the blank inside it is a key like the
  // others.
  EXPECT_EQ(l[5].keys, (std::vector<std::string>{"A", "b", " ", "1"}));
  EXPECT_EQ(l[6].command, Command::Move);
  // Coordinates are kept as written, negative ones included; parsing does not clamp them to the
  // screen.
  EXPECT_EQ(l[6].x, -5);
  EXPECT_EQ(l[6].y, 700);
  EXPECT_EQ(l[7].command, Command::Click);
  // Without the word "right" a click means button 0.
  EXPECT_EQ(l[7].button, 0);
  EXPECT_EQ(l[8].button, 1);
  EXPECT_EQ(l[9].ticks, 18);
  // 0.03 s is 0.55 ticks, rounded up to one.
  EXPECT_EQ(l[10].ticks, 1);
  EXPECT_FALSE(l[11].withPointer);
  EXPECT_TRUE(l[12].withPointer);
  // The check for .png ignores case, but the name keeps its spelling.
  EXPECT_EQ(l[12].file, "b.PNG");
  EXPECT_EQ(l[13].command, Command::Pixels);
  EXPECT_EQ(l[14].command, Command::Text);
  EXPECT_EQ(l[15].command, Command::Pointer);
}

TEST(ScriptParse, ArgumentsAreSeparatedByAnyRunOfWhiteSpace) {
  headless::Script script;
  std::string error;
  // Tabs, vertical tabs and form feeds separate arguments just as blanks do, and a last line
  // without a newline still counts.
  ASSERT_TRUE(headless::ParseScript("click\t12 \t 34\vright \nscreenshot  a.png \f pointer\r\nkey\tEsc", "s", script,
                                    error))
      << error;
  ASSERT_EQ(script.lines.size(), 3u);
  EXPECT_EQ(script.lines[0].x, 12);
  EXPECT_EQ(script.lines[0].y, 34);
  EXPECT_EQ(script.lines[0].button, 1);
  EXPECT_EQ(script.lines[1].file, "a.png");
  EXPECT_TRUE(script.lines[1].withPointer);
  EXPECT_EQ(script.lines[2].keys, std::vector<std::string>{"\x1b"});
  EXPECT_EQ(script.lines[2].lineNumber, 3);
}

TEST(ScriptParse, NamedKeysGiveTheirCodes) {
  // Keys with a character of their own give that character; the arrow, editing and function keys
  // give pc::ExtendedKey of their scan code.
  const struct {
    const char* name;
    std::string code;
  } keys[] = {{"Enter", "\r"},          {"Esc", "\x1b"},          {"Backspace", "\b"},
              {"Tab", "\t"},            {"Space", " "},           {"Up", pc::ExtendedKey(Up)},
              {"Down", pc::ExtendedKey(Down)},  {"Left", pc::ExtendedKey(Left)},
              {"Right", pc::ExtendedKey(Right)}, {"CtrlLeft", pc::ExtendedKey(CtrlLeft)},
              {"Home", pc::ExtendedKey(Home)},  {"End", pc::ExtendedKey(End)},
              {"PgUp", pc::ExtendedKey(PgUp)},  {"PgDn", pc::ExtendedKey(PgDn)},
              {"Ins", pc::ExtendedKey(Ins)},   {"Del", pc::ExtendedKey(Del)},
              {"F1", pc::ExtendedKey(F1)},    {"F5", pc::ExtendedKey(F5)}};
  for (const auto& k : keys) {
    headless::Script script;
    std::string error;
    ASSERT_TRUE(headless::ParseScript(std::string("key ") + k.name, "s", script, error)) << error;
    EXPECT_EQ(script.lines.at(0).keys.at(0), k.code) << k.name;
  }
}

TEST(ScriptParse, NonAsciiCharactersAreTypedInCodePage437) {
  headless::Script script;
  std::string error;
  ASSERT_TRUE(headless::ParseScript("type \xc3\xa9\xc2\xbd\n", "s", script, error)) << error;  // é ½
  // The four UTF-8 bytes are two characters, so they make two keys of one byte each.
  EXPECT_EQ(script.lines[0].keys, (std::vector<std::string>{"\x82", "\xab"}));
  // These three bytes are valid UTF-8, so the refusal comes from the missing code page entry and
  // not from the encoding.
  EXPECT_FALSE(headless::ParseScript("type \xe2\x82\xac\n", "s", script, error));  // € is not in it
}

}  // namespace

/*
 * Sets up a drive full of variant files at the edges of what is valid, runs the variant command on
 * it and parses JSON text strictly. SetUp writes the fixtures before each test. A test then calls
 * Run, which stays in this process, or RunProgram, which starts the built program; both fill the
 * same Result, so the same checks fit either. ParseJson hands the text to a recursive descent
 * reader that moves one shared position forward and stops at the first error.
 */
#include "cli_support.h"

#include <sstream>

#include "cli/cli.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace cli_test {

// The values are picked to expose wrong decoding: 258 is 0102h, which a reader of one byte would
// take for 2, and -32768 is 8000h, where only the sign bit is set.
const std::vector<Fixture> Fixtures = {
    {"FRM00.MEK", {1, 1, 0, 1, 1}, 25, false},           // exactly long enough
    {"HLB00.MEK", {258, 4, 3, 20, 9}, 40, false},        // weight above one byte
    {"KTF00.MEK", {75, 5, 0, 15, 9}, 24, false},         // one byte short
    {"MDG9X.MEK", {-32768, 6, 0, 12, 9}, 40, false},     // high byte 80h
    {"nva01.mek", {50, 5, 5, 16, 9}, 40, false},         // lower-case name
    {"STM00.MEK", {60, 6, 0, 12, 9}, 40, true},          // read-only
    {"TBR00.MEK", {75, 5, 0, 15, 9}, 40, false},
    {"WHK02.MEK", {300, 255, 0, 1, 1}, 400, false},      // at the limits
    {"ZZZ00.MEK", {45, 7, 0, 10, 9}, 40, false},         // unknown mech type
};

std::string VariantBytes(const Attributes& a, size_t length) {
  return fault::VariantBytes(a.maxWeight, a.speed, a.jumpCapacity, a.heatSinks, a.headArmor, length);
}

std::string FileBytes(const fs::path& file) { return support::ReadFileBytes(file); }

void CliTest::SetUp() {
  FaultTest::SetUp();
  for (const Fixture& f : Fixtures) {
    Put(std::string("mek/") + f.name, VariantBytes(f.attributes, f.length));
    // Write permission is taken away only after Put has written the file.
    if (f.readOnly)
      fs::permissions(Drive() / "mek" / f.name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  // The contents are a proper variant, so only the file's name can tell a listing to leave it out.
  Put("mek/notes.txt", VariantBytes({75, 5, 0, 15, 9}));
}

std::string CliTest::Read(const std::string& relative) const { return FileBytes(Drive() / relative); }

Result CliTest::Run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Result result;
  result.status = cli::RunVariantCommand(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

Result CliTest::RunProgram(const std::vector<std::string>& args) {
  const support::ScratchFolder streams;
  const support::ProgramRun run = support::RunProgram(support::BuiltProgram(), args, streams.path(), 60,
                                                      streams / "out", streams / "err");
  Result result;
  // A run that did not exit by itself gets -1, which a normal exit status cannot be.
  result.status = run.exited ? run.status : -1;
  result.out = run.out;
  result.err = run.err;
  return result;
}

// ---- JSON -----------------------------------------------------------------

namespace {

// The parsing methods leave at_ just past what they read and return true, or record an error and
// return false, which callers pass straight up. Take is the exception: its false only means that
// the character is not there. The text is held by reference and must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}

  bool Document(Json& value) {
    if (!Value(value, 0)) return false;
    Blank();
    return at_ == text_.size() || Fail("text after the value");
  }

  std::string error;

 private:
  // Bounds the recursion of Value, and with it the stack. The outermost value has depth 0, so 65
  // levels pass and the next one fails.
  static constexpr int DeepestNesting = 64;

  // Returns false in every case, so that callers can report and give up in one expression.
  bool Fail(const std::string& what) {
    error = what + " at byte " + std::to_string(at_);
    return false;
  }
  void Blank() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      at_++;
  }
  bool Take(char c) {
    Blank();
    if (at_ < text_.size() && text_[at_] == c) {
      at_++;
      return true;
    }
    return false;
  }
  // Does not look at what follows the word: "truex" passes here and fails when the caller finds
  // the x.
  bool Word(const char* word) {
    const std::string w = word;
    if (text_.compare(at_, w.size(), w) != 0) return Fail("expected " + w);
    at_ += w.size();
    return true;
  }

  bool Value(Json& value, int depth) {
    if (depth > DeepestNesting) return Fail("nesting too deep");
    Blank();
    if (at_ >= text_.size()) return Fail("expected a value");
    const char c = text_[at_];
    if (c == '{') return Object(value, depth);
    if (c == '[') return Array(value, depth);
    if (c == '"') {
      value.kind = Json::Kind::String;
      return String(value.text);
    }
    if (c == 't' || c == 'f') {
      value.kind = Json::Kind::Boolean;
      value.boolean = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      value.kind = Json::Kind::Null;
      return Word("null");
    }
    // Whatever starts no other kind ends up here, and Number reports it as a missing value.
    return Number(value);
  }

  bool Object(Json& value, int depth) {
    value.kind = Json::Kind::Object;
    at_++;
    // The empty object is dealt with before the loop, so a comma must be followed by another key
    // and {"a":1,} fails.
    if (Take('}')) return true;
    do {
      Blank();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"') return Fail("expected a key");
      if (!String(key)) return false;
      // Has to come before members[key] below, which creates the entry.
      if (value.members.count(key) != 0) return Fail("key '" + key + "' twice");
      if (!Take(':')) return Fail("expected ':'");
      if (!Value(value.members[key], depth + 1)) return false;
    } while (Take(','));
    return Take('}') || Fail("expected ',' or '}'");
  }

  bool Array(Json& value, int depth) {
    value.kind = Json::Kind::Array;
    at_++;
    if (Take(']')) return true;
    do {
      // The item is added first and filled in place. In [1,] the second one meets the bracket and
      // fails as a missing value.
      value.items.emplace_back();
      if (!Value(value.items.back(), depth + 1)) return false;
    } while (Take(','));
    return Take(']') || Fail("expected ',' or ']'");
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Digits() {
    const size_t start = at_;
    while (at_ < text_.size() && IsDigit(text_[at_])) at_++;
    return at_ > start;
  }

  bool Number(Json& value) {
    const size_t start = at_;
    if (text_[at_] == '-') at_++;
    // A leading zero is the whole integer part, as JSON demands: "01" is read as 0 and the 1 is
    // left for the caller to reject.
    if (at_ < text_.size() && text_[at_] == '0') {
      at_++;
    } else if (!Digits()) {
      return Fail("expected a value");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      at_++;
      if (!Digits()) return Fail("expected digits after '.'");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      at_++;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) at_++;
      if (!Digits()) return Fail("expected an exponent");
    }
    value.kind = Json::Kind::Number;
    value.number = std::stod(text_.substr(start, at_ - start));
    return true;
  }

  bool Hex4(uint32_t& code) {
    if (at_ + 4 > text_.size()) return Fail("short \\u escape");
    code = 0;
    for (int k = 0; k < 4; k++) {
      const char c = text_[at_++];
      const int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) return Fail("bad \\u escape");
      code = code * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Escape(std::string& out) {
    if (at_ >= text_.size()) return Fail("unfinished escape");
    const char c = text_[at_++];
    // The two strings run in parallel: the letter at position k of Simple stands for the character
    // at position k of Meaning.
    static const std::string Simple = "\"\\/bfnrt", Meaning = "\"\\/\b\f\n\r\t";
    if (const size_t k = Simple.find(c); k != std::string::npos) {
      out += Meaning[k];
      return true;
    }
    uint32_t code = 0;
    // Hex4 may have recorded a more exact error already; the general one is used only when there
    // is none.
    if (c != 'u' || !Hex4(code)) return error.empty() ? Fail("bad escape") : false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low = 0;
      if (text_.compare(at_, 2, "\\u") != 0) return Fail("lone surrogate");
      at_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("lone surrogate");
      // Joins a surrogate pair, each half giving ten bits: D83D and DE00 give 10000h + F400h +
      // 200h = 1F600h.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return Fail("lone surrogate");
    }
    AppendUtf8(out, code);
    return true;
  }

  // One well-formed UTF-8 character copied from the text.
  bool Character(std::string& out) {
    const unsigned char lead = static_cast<unsigned char>(text_[at_]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at_ + length > text_.size()) return Fail("bad UTF-8");
    // The shifted mask strips the length marker from the lead byte, leaving 1Fh, 0Fh or 07h for
    // two, three or four bytes.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; k++) {
      const unsigned char next = static_cast<unsigned char>(text_[at_ + k]);
      if ((next & 0xC0) != 0x80) return Fail("bad UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each length, indexed by length. It refuses overlong forms: C0
    // AF decodes to 2Fh, below the 80h that two bytes require.
    static const uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Fail("bad UTF-8");
    out += text_.substr(at_, length);
    at_ += length;
    return true;
  }

  // Starts on the opening quote, which the caller has checked, and ends past the closing one.
  // Characters are appended, so out should come in empty.
  bool String(std::string& out) {
    at_++;
    while (at_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        at_++;
        return true;
      }
      // JSON allows control characters in a string only as escapes, so a raw line break ends the
      // parse.
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        at_++;
        if (!Escape(out)) return false;
      } else if (!Character(out)) {
        return false;
      }
    }
    return Fail("unfinished string");
  }

  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

bool ParseJson(const std::string& text, Json& value, std::string& error) {
  JsonReader reader(text);
  // Old contents are dropped first because the reader adds to members, items and text. After a
  // failure value may hold the part read so far, so callers must go by the result.
  value = Json{};
  const bool good = reader.Document(value);
  error = reader.error;
  return good;
}

}  // namespace cli_test

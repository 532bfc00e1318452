// tonnager show: the variant files' values as an aligned table or as JSON.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/variantfiles.h"

namespace cli {

namespace {

// Reads the values of the listed variant files and prints them as a table or as JSON. RunShow
// opens and decodes the files one by one, keeps a ShownVariant for each that opens and hands them
// all to PrintTable or PrintJson. Nothing goes to out until the last file is read, as the table's
// widths depend on each row. The table's cells are string_views into the LineCells and the
// variants, so both must stay in place while lines are built.
struct ShownVariant {
  std::string path;
  VariantValues values;
};

// The order must match FillCells and CellsOf: the two text columns first, then the numbers.
// ColumnCount, and with it the size of each line's arrays, follows from this list.
const char* const ColumnTitles[] = {"FILE",  "TYPE",          "VARIANT",    "MAX WEIGHT",
                                    "SPEED", "JUMP CAPACITY", "HEAT SINKS", "HEAD ARMOR"};
constexpr size_t TextColumns = 2;  // left-aligned; the numbers are right-aligned
constexpr size_t ColumnCount = std::size(ColumnTitles);

// Control characters in a file name would break the table's lines.
std::string Printable(const std::string& text) {
  std::string shown = text;
  // Each byte is replaced by one byte, so "A\tB" shows as "A?B". The cast matters where char is
  // signed: bytes from 0x80 up would be negative and turn into '?', which would spoil UTF-8 names.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

// A line's cells: the file, the type, then the numbers.
struct LineCells {
  std::string file;
  const std::string* type = nullptr;
  char numbers[ColumnCount - TextColumns][8] = {};  // "-32768" at the longest
  // std::to_chars writes no terminating zero, so each number's length is kept beside its digits.
  size_t numberLengths[ColumnCount - TextColumns] = {};
};

void FillCells(const ShownVariant& shown, LineCells& line) {
  line.file = Printable(shown.path);
  line.type = &shown.values.type;
  const int values[] = {shown.values.variant, shown.values.attributes[1], shown.values.attributes[2],
                        shown.values.attributes[3], shown.values.attributes[4], shown.values.attributes[5]};
  // Stops the build when a column title is added without a value for it.
  static_assert(std::size(values) == ColumnCount - TextColumns);
  for (size_t i = 0; i < std::size(values); i++)
    line.numberLengths[i] = size_t(std::to_chars(line.numbers[i], std::end(line.numbers[i]), values[i]).ptr - line.numbers[i]);
}

// Text cells left-aligned, numbers right-aligned, two blanks between
// columns, no blanks at the end of a line.
void AppendLine(const std::string_view (&cells)[ColumnCount], const size_t (&widths)[ColumnCount], std::string& text) {
  const size_t lineStart = text.size();
  for (size_t column = 0; column < ColumnCount; column++) {
    const std::string_view cell = cells[column];
    if (column > 0) text += "  ";
    // Each width must be at least its cell's size, or the unsigned subtraction wraps to a huge
    // count. With width 5 for "SPEED", the cell "64" gets three blanks before it.
    if (column >= TextColumns) text.append(widths[column] - cell.size(), ' ');
    text += cell;
    if (column < TextColumns) text.append(widths[column] - cell.size(), ' ');
  }
  while (text.size() > lineStart && text.back() == ' ') text.pop_back();
  text += '\n';
}

void CellsOf(const LineCells& line, std::string_view (&cells)[ColumnCount]) {
  cells[0] = line.file;
  cells[1] = *line.type;
  for (size_t i = 0; i < ColumnCount - TextColumns; i++) cells[TextColumns + i] = {line.numbers[i], line.numberLengths[i]};
}

// The widths first, then the lines through one buffer.
void PrintTable(const std::vector<ShownVariant>& variants, std::ostream& out) {
  // With no variants not even the titles are printed.
  if (variants.empty()) return;
  size_t widths[ColumnCount] = {};
  // Starting from the titles' lengths makes the titles fit as well as the rows, as AppendLine
  // needs.
  for (size_t column = 0; column < ColumnCount; column++) widths[column] = std::strlen(ColumnTitles[column]);
  std::vector<LineCells> lines(variants.size());
  std::string_view cells[ColumnCount];
  for (size_t i = 0; i < variants.size(); i++) {
    FillCells(variants[i], lines[i]);
    CellsOf(lines[i], cells);
    for (size_t column = 0; column < ColumnCount; column++) widths[column] = std::max(widths[column], cells[column].size());
  }
  std::string text;
  std::copy(std::begin(ColumnTitles), std::end(ColumnTitles), cells);
  AppendLine(cells, widths, text);
  for (const LineCells& line : lines) {
    CellsOf(line, cells);
    AppendLine(cells, widths, text);
    // Full lines are handed on once 65536 bytes have gathered, so the buffer stays small however
    // many files there are. The rest goes out after the loop.
    if (text.size() >= 1 << 16) {
      out << text;
      text.clear();
    }
  }
  out << text;
}

// The length of the well-formed UTF-8 sequence that starts at text[i], 0
// when none does.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  // i must be less than text.size(), since the lead byte is read without a check.
  const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF can start no sequence.
    return 0;
  }
  // The length is tested first, so no byte past the end is read. 0xC3 0xA9 gives 2, while 0xC3 as
  // the last byte gives 0.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; k++)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

// A JSON string; bytes that are no UTF-8 become U+FFFD (the name's own
// bytes then go with it as "file_bytes").
std::string JsonString(const std::string& text) {
  static const char* const Hex = "0123456789abcdef";
  std::string json = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      json += "\xEF\xBF\xBD";
      // Only the one bad byte is skipped, so that good text after it survives: 0xE2 followed by
      // "(" becomes U+FFFD and "(".
      i++;
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20) {
      json += "\\u00";
      json += Hex[c >> 4];
      json += Hex[c & 0xF];
    } else {
      json += text.substr(i, length);
    }
    i += length;
  }
  return json + "\"";
}

// Uses the same test as JsonString, so "file_bytes" appears just when a byte of the name was
// replaced.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// RFC 4648 base64, with padding.
std::string Base64(const std::string& bytes) {
  static const char* const Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - i);
    // Three bytes make 24 bits, read as four groups of six, with zeros for missing bytes. count
    // bytes give count + 1 digits and '=' fills the rest: "M" is 0x4D, the group is 0x4D0000, its
    // first digits are 19 and 16, and the text is "TQ==".
    uint32_t group = 0;
    for (size_t k = 0; k < 3; k++)
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; k++) text += k <= count ? Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return text;
}

void PrintJson(const std::vector<ShownVariant>& variants, std::ostream& out) {
  // Indexed by attribute number like the attributes themselves, so the order must stay in step
  // with them; entry 0 is not used.
  static const char* const AttributeKeys[VariantAttributeCount + 1] = {
      "", "max_weight", "speed", "jump_capacity", "heat_sinks", "head_armor"};
  out << "[";
  for (size_t i = 0; i < variants.size(); i++) {
    const ShownVariant& shown = variants[i];
    out << (i == 0 ? "\n" : ",\n") << "  {\"file\": " << JsonString(shown.path);
    // "file" cannot spell a name that is no UTF-8; its bytes can.
    if (!IsUtf8(shown.path)) out << ", \"file_bytes\": \"" << Base64(shown.path) << "\"";
    out << ", \"type\": " << JsonString(shown.values.type) << ", \"variant\": " << shown.values.variant;
    for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++)
      out << ", \"" << AttributeKeys[attribute] << "\": " << shown.values.attributes[attribute];
    out << "}";
  }
  // An empty list closes on the same line, as "[]", and is still a whole JSON array.
  out << (variants.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunShow(const CommandRequest& request, std::ostream& out, std::ostream& err) {
  bool failed = false;
  const std::vector<VariantPath> files = VariantFilesOf(request.paths, request.editorFolder, err, failed);
  std::vector<ShownVariant> variants;
  variants.reserve(files.size());
  for (const VariantPath& listed : files) {
    const std::string& path = listed.path;
    OpenVariant file;
    // A file that cannot be opened is reported and left out of the output. The others are still
    // shown, and the exit status becomes 1.
    if (std::string reason = OpenVariantFile(listed, Access::Read, file); !reason.empty()) {
      ReportFile(err, path, reason);
      failed = true;
      continue;
    }
    // The file's name is decoded along with its bytes. Unlike set, show does not turn away a file
    // with an unknown mech type.
    variants.push_back({path, DecodeVariant(listed.fileName, file.head)});
  }
  if (request.json) {
    PrintJson(variants, out);
  } else {
    PrintTable(variants, out);
  }
  return failed ? 1 : 0;
}

}  // namespace cli

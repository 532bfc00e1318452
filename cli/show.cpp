// tonnager show: the variant files' values as an aligned table or as JSON.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/variantfiles.h"

namespace cli {

namespace {

struct ShownVariant {
  std::string path;
  VariantValues values;
};

const char* const ColumnTitles[] = {"FILE",  "TYPE",          "VARIANT",    "MAX WEIGHT",
                                    "SPEED", "JUMP CAPACITY", "HEAT SINKS", "HEAD ARMOR"};
constexpr size_t TextColumns = 2;  // left-aligned; the numbers are right-aligned
constexpr size_t ColumnCount = std::size(ColumnTitles);

// Control characters in a file name would break the table's lines.
std::string Printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

std::vector<std::string> Cells(const ShownVariant& shown) {
  std::vector<std::string> cells = {Printable(shown.path), shown.values.type,
                                    std::to_string(shown.values.variant)};
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++)
    cells.push_back(std::to_string(shown.values.attributes[attribute]));
  return cells;
}

void PrintTable(const std::vector<ShownVariant>& variants, std::ostream& out) {
  if (variants.empty()) return;
  std::vector<std::vector<std::string>> lines = {std::vector<std::string>(std::begin(ColumnTitles), std::end(ColumnTitles))};
  for (const ShownVariant& shown : variants) lines.push_back(Cells(shown));
  size_t widths[ColumnCount] = {};
  for (const auto& cells : lines)
    for (size_t column = 0; column < ColumnCount; column++) widths[column] = std::max(widths[column], cells[column].size());
  for (const auto& cells : lines) {
    std::string line;
    for (size_t column = 0; column < ColumnCount; column++) {
      const std::string padding(widths[column] - cells[column].size(), ' ');
      if (column > 0) line += "  ";
      line += column < TextColumns ? cells[column] + padding : padding + cells[column];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
}

// The length of the well-formed UTF-8 sequence that starts at text[i], 0
// when none does.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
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
    return 0;
  }
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; k++)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

// A JSON string; bytes that are no UTF-8 become U+FFFD.
std::string JsonString(const std::string& text) {
  static const char* const Hex = "0123456789abcdef";
  std::string json = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      json += "\xEF\xBF\xBD";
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

void PrintJson(const std::vector<ShownVariant>& variants, std::ostream& out) {
  static const char* const AttributeKeys[VariantAttributeCount + 1] = {
      "", "max_weight", "speed", "jump_capacity", "heat_sinks", "head_armor"};
  out << "[";
  for (size_t i = 0; i < variants.size(); i++) {
    const ShownVariant& shown = variants[i];
    out << (i == 0 ? "\n" : ",\n") << "  {\"file\": " << JsonString(shown.path)
        << ", \"type\": " << JsonString(shown.values.type) << ", \"variant\": " << shown.values.variant;
    for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++)
      out << ", \"" << AttributeKeys[attribute] << "\": " << shown.values.attributes[attribute];
    out << "}";
  }
  out << (variants.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunShow(const CommandRequest& request, std::ostream& out, std::ostream& err) {
  bool failed = false;
  std::vector<ShownVariant> variants;
  std::set<std::pair<uint64_t, uint64_t>> seen;
  for (const std::string& path : VariantFilesOf(request.paths, err, failed)) {
    OpenVariant file;
    if (std::string reason = OpenVariantFile(path, Access::Read, file); !reason.empty()) {
      ReportFile(err, path, reason);
      failed = true;
      continue;
    }
    if (!seen.insert({file.device, file.inode}).second) continue;
    variants.push_back({path, DecodeVariant(path, file.head)});
  }
  if (request.json) {
    PrintJson(variants, out);
  } else {
    PrintTable(variants, out);
  }
  return failed ? 1 : 0;
}

}  // namespace cli

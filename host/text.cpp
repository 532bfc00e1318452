/*
 * Plain string helpers that work on bytes, so letters outside ASCII pass through Lower and Trimmed
 * unchanged.
 */
#include "host/text.h"

namespace host {

namespace {
constexpr const char* Blanks = " \t\r";
constexpr size_t ShortenedBytes = 60;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(Blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string Shortened(const std::string& text) {
  if (text.size() <= ShortenedBytes) return text;
  // text[cut] is the first byte left out; while it is a UTF-8 continuation byte (10xxxxxx) the cut
  // moves back. A two-byte letter at bytes 59 and 60 is dropped whole, and 59 bytes remain.
  size_t cut = ShortenedBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
  return text.substr(0, cut) + "\xE2\x80\xA6";  // …
}

std::string Quoted(const std::string& text) { return "'" + Shortened(text) + "'"; }

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace host

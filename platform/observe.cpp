// Placeholder until this file is written.
#include "platform/machine.h"

namespace pc {
Rgb AttributeColour(int) { return {}; }
Rgb ScreenRgb(int, int) { return {}; }
std::vector<std::string> TextView() { return {}; }
const char* const PointerShape[] = {"1"};
const int PointerWidth = 1, PointerHeight = 1;
bool WriteScreenshotPng(const std::filesystem::path&, bool) { return false; }
bool WritePixels(const std::filesystem::path&) { return false; }
const char32_t Cp437ToUnicode[256] = {};
}

// The variant file's layout and the name decoding shared by the editor and
// the command line.
#include "editor/variantformat.h"

#include <cctype>
#include <cmath>

const MechType MechTypeTable[15] = {
    {"FRM", "FIREMOTH"},     {"KTF", "KIT FOX"},       {"JNR", "JENNER IIC"},
    {"NVA", "NOVA"},         {"STM", "STORM CROW"},    {"MDG", "MAD DOG"},
    {"HLB", "HELLBRINGER"},  {"RFL", "RIFLEMAN IIC"},  {"SMN", "SUMMONER"},
    {"TBR", "TIMBER WOLF"},  {"GRG", "GARGOYLE"},      {"WHM", "WARHAMMER IIC"},
    {"MRD", "MARAUDER IIC"}, {"WHK", "WARHAWK"},       {"DRW", "DIRE WOLF"},
};

namespace {

// What DOS BASIC's VAL makes of the two number characters: leading blanks
// skipped, an optional sign, then digits up to the first other character.
int16_t NumberValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') i++;
  int sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    i++;
  }
  int value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = 10 * value + (text[i] - '0');
    i++;
  }
  return static_cast<int16_t>(sign * value);
}

}  // namespace

int16_t AttributeFromBytes(int16_t width, const uint8_t bytes[2]) {
  if (width == 1) return bytes[0];
  return static_cast<int16_t>(static_cast<uint16_t>(256 * bytes[1] + bytes[0]));
}

void AttributeToBytes(int16_t value, uint8_t bytes[2]) {
  const uint16_t pattern = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(pattern & 0xFF);
  bytes[1] = static_cast<uint8_t>(pattern >> 8);
}

bool WithinLimits(int16_t attribute, int32_t value) {
  const VariantAttributeFormat& format = VariantAttributeTable[attribute];
  return value >= format.lowest && value <= format.highest;
}

const char* MechTypeNameOf(const std::string& fileName) {
  const std::string code = fileName.substr(0, 3);
  const char* name = nullptr;
  for (const MechType& type : MechTypeTable) {
    if (code == type.code) name = type.name;
  }
  return name;
}

int16_t VariantNumberOf(const std::string& fileName) {
  const std::string number = fileName.size() > 3 ? fileName.substr(3, 2) : std::string();
  return static_cast<int16_t>(std::lround(NumberValue(number) + 1.0f));
}

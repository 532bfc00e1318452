// TONNAGER variant file: the five attributes sit at fixed byte offsets of a
// .MEK file (0-1, 4, 8, 12 and 24); the mech type and the variant number
// come from the file name. Only those six bytes are ever written.
#include <cctype>
#include <cmath>
#include <string>

#include "editor/tonnager.h"
#include "platform/dos.h"
#include "platform/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

VariantRecordFields VariantRecord;
std::string VariantFileName;
std::string VariantFilePath;
std::string LoadedVariantFileName;

const MechType MechTypeTable[15] = {
    {"FRM", "FIREMOTH"},     {"KTF", "KIT FOX"},       {"JNR", "JENNER IIC"},
    {"NVA", "NOVA"},         {"STM", "STORM CROW"},    {"MDG", "MAD DOG"},
    {"HLB", "HELLBRINGER"},  {"RFL", "RIFLEMAN IIC"},  {"SMN", "SUMMONER"},
    {"TBR", "TIMBER WOLF"},  {"GRG", "GARGOYLE"},      {"WHM", "WARHAMMER IIC"},
    {"MRD", "MARAUDER IIC"}, {"WHK", "WARHAWK"},       {"DRW", "DIRE WOLF"},
};

namespace {

// 1-based file positions of the six bytes.
constexpr int32_t MaxWeightLowPosition = 1;
constexpr int32_t MaxWeightHighPosition = 2;
constexpr int32_t SpeedPosition = 5;
constexpr int32_t JumpCapacityPosition = 9;
constexpr int32_t HeatSinksPosition = 13;
constexpr int32_t HeadArmorPosition = 25;

struct VariantBytes {
  int16_t maxWeight = 0, speed = 0, jumpCapacity = 0, heatSinks = 0, headArmor = 0;
};

// Reading a variant is guarded too: a file that cannot be opened or is too
// short is refused with a notice instead of ending the program.
void VariantReadErrorHandler() {
  ErrorFlag = 1;
  ResumeNext();
}

int16_t ReadByteAt(int32_t position) {
  SeekFile(1, position);
  std::string b = ReadBytes(1, 1);
  return b.empty() ? 0 : static_cast<int16_t>(static_cast<unsigned char>(b[0]));
}

VariantBytes ReadAttributeBytes() {
  VariantBytes bytes;
  int16_t low = ReadByteAt(MaxWeightLowPosition);
  int16_t high = ReadByteAt(MaxWeightHighPosition);
  bytes.maxWeight = static_cast<int16_t>(static_cast<uint16_t>(256 * high + low));
  bytes.speed = ReadByteAt(SpeedPosition);
  bytes.jumpCapacity = ReadByteAt(JumpCapacityPosition);
  bytes.heatSinks = ReadByteAt(HeatSinksPosition);
  bytes.headArmor = ReadByteAt(HeadArmorPosition);
  return bytes;
}

void ShowLoadRefused(const std::string& fileName, const char* reason1, const char* reason2) {
  OpenCentredWindow(32, 15);
  SetColour(15);
  PrintCentred(2, "File Load Error!");
  PrintCentred(3, "----------------");
  PrintCentred(5, fileName.substr(0, 30));
  PrintCentred(7, reason1);
  if (*reason2 != '\0') PrintCentred(8, reason2);
  PrintCentred(10, "The file was not loaded.");
  WaitOkButton(12);
  CloseWindow();
}

void RefuseLoad(const char* reason1, const char* reason2) {
  std::string refusedName = VariantFileName;
  VariantFileName = LoadedVariantFileName;
  ShowLoadRefused(refusedName, reason1, reason2);
}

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

void DecodeFileName(const std::string& name) {
  std::string code = name.substr(0, 3);
  for (const MechType& type : MechTypeTable) {
    if (code == type.code) VariantRecord.MechTypeName = type.name;
  }
  std::string number = name.size() > 3 ? name.substr(3, 2) : std::string();
  VariantRecord.VariantNumber = static_cast<int16_t>(std::lround(NumberValue(number) + 1.0f));
}

char ByteOf(int16_t value) { return static_cast<char>(static_cast<uint16_t>(value) & 0xFF); }

void WriteByteAt(int32_t position, char byte) {
  if (ErrorFlag != 0) return;  // one failure already ends the save
  SeekFile(1, position);
  WriteBytes(1, std::string(1, byte));
}

}  // namespace

void ReadVariantFile() {
  std::string path = VariantPath + VariantFileName;
  ErrorFlag = 0;
  Arm(VariantReadErrorHandler);
  OpenFile(path, 1, FileMode::ByteAccessReadOnly);
  if (ErrorFlag == 1) {
    Disarm();
    RefuseLoad("could not be opened.", "");
    return;
  }
  VariantBytes bytes = ReadAttributeBytes();
  CloseFile(1);
  Disarm();
  if (ErrorFlag == 1) {
    RefuseLoad("is too short to be a variant", "file: it holds under 25 bytes.");
    return;
  }
  VariantFilePath = path;
  LoadedVariantFileName = VariantFileName;
  VariantRecord.MaxWeight = bytes.maxWeight;
  VariantRecord.Speed = bytes.speed;
  VariantRecord.JumpCapacity = bytes.jumpCapacity;
  VariantRecord.HeatSinks = bytes.heatSinks;
  VariantRecord.HeadArmor = bytes.headArmor;
  DecodeFileName(VariantFileName);
}

bool WriteVariantFile() {
  ErrorFlag = 0;
  Arm(FileAccessErrorHandler);
  OpenFile(VariantFilePath, 1, FileMode::ByteAccess);
  if (ErrorFlag == 1) {
    Disarm();
    return false;
  }
  // A file that no longer reaches the head armour byte is not written at
  // all: the writes would lengthen it with bytes of no defined value.
  SeekFile(1, HeadArmorPosition);
  ReadBytes(1, 1);
  uint16_t weight = static_cast<uint16_t>(VariantRecord.MaxWeight);
  WriteByteAt(MaxWeightLowPosition, static_cast<char>(weight & 0xFF));
  WriteByteAt(MaxWeightHighPosition, static_cast<char>((weight >> 8) & 0xFF));
  WriteByteAt(SpeedPosition, ByteOf(VariantRecord.Speed));
  WriteByteAt(JumpCapacityPosition, ByteOf(VariantRecord.JumpCapacity));
  WriteByteAt(HeatSinksPosition, ByteOf(VariantRecord.HeatSinks));
  WriteByteAt(HeadArmorPosition, ByteOf(VariantRecord.HeadArmor));
  CloseFile(1);
  Disarm();
  return ErrorFlag == 0;
}

// Any bytes as a .MEK file: a load takes the five attributes from their
// offsets and an unchanged save then leaves the file byte for byte as it
// was; once one of the six bytes changes on disk, a further save is refused
// and writes nothing. Or the load is refused and the variant loaded before
// stays, whole.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/tonnager.h"
#include "fuzz_support.h"
#include "pc/dos.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ymiscutl.h"

namespace {

constexpr size_t VariantBytes = 25;
constexpr const char* Folder = "C:\\MEK\\";
constexpr const char* FileName = "TBR03.MEK";
constexpr const char* EarlierFileName = "NVA01.MEK";

// A variant loaded before this one, so that a refusal can be seen to keep it.
VariantRecordFields EarlierVariant() {
  VariantRecordFields earlier;
  earlier.MaxWeight = 45;
  earlier.Speed = 97;
  earlier.JumpCapacity = 6;
  earlier.HeatSinks = 12;
  earlier.HeadArmor = 9;
  earlier.MechTypeName = "NOVA";
  earlier.VariantNumber = 2;
  return earlier;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgram();
  const std::filesystem::path folder = fuzz::WorkFolder() / "MEK";
  std::filesystem::create_directories(folder);
  const std::string original(reinterpret_cast<const char*>(data), size);
  fuzz::WriteBytes(folder / FileName, original);
  SetScreenMode();
  SetTextRows(80, 60);
  ColourMode = 1;
  SetEditorPalette();

  VariantPath = Folder;
  VariantRecord = EarlierVariant();
  LoadedVariantFileName = EarlierFileName;
  VariantFilePath = std::string(Folder) + EarlierFileName;
  VariantFileName = FileName;
  fuzz::AnswerEveryWait("O", 100000);
  try {
    ReadVariantFile();
  } catch (const ProgramEnd&) {
    fuzz::Fail("the program ended during a load");
  }

  if (size < VariantBytes) {
    FUZZ_CHECK(VariantRecord == EarlierVariant());
    FUZZ_CHECK(VariantFilePath == std::string(Folder) + EarlierFileName);
    FUZZ_CHECK(VariantFileName == EarlierFileName);
    FUZZ_CHECK(fuzz::ReadBytes(folder / FileName) == original);
    fuzz::StopAnswering();
    return 0;
  }

  FUZZ_CHECK(VariantFilePath == std::string(Folder) + FileName);
  FUZZ_CHECK(VariantRecord.MaxWeight == static_cast<int16_t>(data[0] | (data[1] << 8)));
  FUZZ_CHECK(VariantRecord.Speed == data[4]);
  FUZZ_CHECK(VariantRecord.JumpCapacity == data[8]);
  FUZZ_CHECK(VariantRecord.HeatSinks == data[12]);
  FUZZ_CHECK(VariantRecord.HeadArmor == data[24]);
  FUZZ_CHECK(VariantRecord.MechTypeName == "TIMBER WOLF");
  FUZZ_CHECK(VariantRecord.VariantNumber == 4);

  bool saved = false;
  try {
    saved = WriteVariantFile();
  } catch (const ProgramEnd&) {
    fuzz::Fail("the program ended during a save");
  }
  FUZZ_CHECK(saved);
  FUZZ_CHECK(fuzz::ReadBytes(folder / FileName) == original);

  // Another program changes one of the six bytes: the save is refused.
  constexpr size_t AttributeOffsets[] = {0, 1, 4, 8, 12, 24};
  std::string changed = original;
  changed[AttributeOffsets[size % 6]] ^= 0x01;
  fuzz::WriteBytes(folder / FileName, changed);
  try {
    saved = WriteVariantFile();
  } catch (const ProgramEnd&) {
    fuzz::Fail("the program ended during a refused save");
  }
  fuzz::StopAnswering();
  FUZZ_CHECK(!saved);
  FUZZ_CHECK(fuzz::ReadBytes(folder / FileName) == changed);
  return 0;
}

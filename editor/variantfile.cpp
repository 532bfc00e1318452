// TONNAGER variant file: the five attributes sit at fixed byte offsets of a
// .MEK file (0-1, 4, 8, 12 and 24); the mech type and the variant number
// come from the file name. Only those six bytes are ever written.
#include <string>

#include "editor/tonnager.h"
#include "editor/variantformat.h"
#include "platform/dos.h"
#include "platform/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

VariantRecordFields VariantRecord;
std::string VariantFileName;
std::string VariantFilePath;
std::string LoadedVariantFileName;
VariantRecordFields VariantRecordAsInFile;

namespace {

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

// The five values, each attribute's bytes read at their own positions.
VariantRecordFields ReadAttributeBytes() {
  VariantRecordFields values;
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    const VariantAttributeFormat& format = VariantAttributeTable[i];
    uint8_t bytes[2] = {};
    for (int16_t k = 0; k < format.width; k++) bytes[k] = ReadByteAt(format.offset + 1 + k);
    values.*AttributeRowTable[i].field = AttributeFromBytes(format.width, bytes);
  }
  return values;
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

void DecodeFileName(const std::string& name) {
  if (const char* type = MechTypeNameOf(name)) VariantRecord.MechTypeName = type;
  VariantRecord.VariantNumber = VariantNumberOf(name);
}

void WriteByteAt(int32_t position, uint8_t byte) {
  if (ErrorFlag != 0) return;  // one failure already ends the save
  SeekFile(1, position);
  WriteBytes(1, std::string(1, static_cast<char>(byte)));
}

void WriteAttributeBytes() {
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    const VariantAttributeFormat& format = VariantAttributeTable[i];
    uint8_t bytes[2] = {};
    AttributeToBytes(VariantRecord.*AttributeRowTable[i].field, bytes);
    for (int16_t k = 0; k < format.width; k++) WriteByteAt(format.offset + 1 + k, bytes[k]);
  }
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
  const VariantRecordFields values = ReadAttributeBytes();
  CloseFile(1);
  Disarm();
  if (ErrorFlag == 1) {
    RefuseLoad("is too short to be a variant", "file: it holds under 25 bytes.");
    return;
  }
  VariantFilePath = path;
  LoadedVariantFileName = VariantFileName;
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    VariantRecord.*AttributeRowTable[i].field = values.*AttributeRowTable[i].field;
  }
  DecodeFileName(VariantFileName);
  VariantRecordAsInFile = VariantRecord;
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
  SeekFile(1, VariantFileMinimumBytes);
  ReadBytes(1, 1);
  WriteAttributeBytes();
  CloseFile(1);
  Disarm();
  if (ErrorFlag != 0) return false;
  VariantRecordAsInFile = VariantRecord;
  return true;
}

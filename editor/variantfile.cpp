// TONNAGER variant file: the five attributes sit at fixed byte offsets of a
// .MEK file (0-1, 4, 8, 12 and 24); the mech type and the variant number
// come from the file name. Only those six bytes are ever written.
#include <string>

#include "editor/tonnager.h"
#include "editor/variantformat.h"
#include "pc/dos.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

VariantRecordFields VariantRecord;
std::string VariantFileName;
std::string VariantFilePath;
std::string LoadedVariantFileName;
VariantRecordFields VariantRecordAsInFile;
FileIdentity LoadedVariantIdentity;

namespace {

constexpr const char* NotOpened = "could not be opened.";
constexpr const char* TooShort[2] = {"is too short to be a variant", "file: it holds under 25 bytes."};

// Reading a variant, and the checks before a save, are guarded too: a
// failure there is refused with a window of its own instead of ending the
// program.
void QuietErrorHandler() {
  ErrorFlag = 1;
  ResumeNext();
}

int16_t ReadByteAt(int32_t position) {
  SeekFile(1, position);
  std::string b = ReadBytes(1, 1);
  return b.empty() ? 0 : static_cast<int16_t>(static_cast<unsigned char>(b[0]));
}

// The six attribute bytes as they lie in the file, attribute after
// attribute, low byte first.
std::string ReadAttributeBytes() {
  std::string bytes;
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    const VariantAttributeFormat& format = VariantAttributeTable[i];
    for (int16_t k = 0; k < format.width; k++) bytes += static_cast<char>(ReadByteAt(format.offset + 1 + k));
  }
  return bytes;
}

std::string AttributeBytesOf(const VariantRecordFields& record) {
  std::string bytes;
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    uint8_t value[2] = {};
    AttributeToBytes(record.*AttributeRowTable[i].field, value);
    bytes.append(reinterpret_cast<const char*>(value), static_cast<size_t>(VariantAttributeTable[i].width));
  }
  return bytes;
}

void TakeAttributes(const std::string& bytes) {
  size_t next = 0;
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    const VariantAttributeFormat& format = VariantAttributeTable[i];
    uint8_t value[2] = {};
    for (int16_t k = 0; k < format.width; k++) value[k] = static_cast<uint8_t>(bytes[next++]);
    VariantRecord.*AttributeRowTable[i].field = AttributeFromBytes(format.width, value);
  }
}

void WriteByteAt(int32_t position, char byte) {
  if (ErrorFlag != 0) return;  // one failure already ends the save
  SeekFile(1, position);
  WriteBytes(1, std::string(1, byte));
}

void WriteAttributeBytes(const std::string& bytes) {
  size_t next = 0;
  for (int16_t i = 1; i <= VariantAttributeCount; i++) {
    const VariantAttributeFormat& format = VariantAttributeTable[i];
    for (int16_t k = 0; k < format.width; k++) WriteByteAt(format.offset + 1 + k, bytes[next++]);
  }
}

void ShowFileRefused(const char* title, const std::string& fileName, const char* reason1, const char* reason2,
                     const char* outcome) {
  OpenCentredWindow(32, 15);
  SetColour(15);
  PrintCentred(2, title);
  PrintCentred(3, std::string(std::string(title).size(), '-'));
  PrintCentred(5, fileName.substr(0, 30));
  PrintCentred(7, reason1);
  if (*reason2 != '\0') PrintCentred(8, reason2);
  PrintCentred(10, outcome);
  WaitOkButton(12);
  CloseWindow();
}

void RefuseLoad(const char* reason1, const char* reason2) {
  std::string refusedName = VariantFileName;
  VariantFileName = LoadedVariantFileName;
  ShowFileRefused("File Load Error!", refusedName, reason1, reason2, "The file was not loaded.");
}

void RefuseSave(const char* reason1, const char* reason2) {
  ShowFileRefused("File Save Error!", LoadedVariantFileName, reason1, reason2, "The file was not changed.");
}

// Why the variant file would not open for writing, from the DOS error.
void RefuseSaveOpen() {
  switch (LastFileError()) {
    case FileNotFoundError:
    case PathNotFoundError:
      RefuseSave("could not be found.", "");
      return;
    case AccessDeniedError:
      RefuseSave("is read-only.", "");
      return;
    case SharingViolationError:
      RefuseSave("is in use by another program;", "try again.");
      return;
    case 33:  // lock violation: another writer kept it locked
      RefuseSave("is being written by another", "Tonnager; try again.");
      return;
    default:
      RefuseSave(NotOpened, "");
      return;
  }
}

// With the file open for writing: true when it is the file that was
// loaded (or last saved) and its six bytes are still what they were then;
// otherwise the reason to show once the file is closed.
bool UnchangedSinceLoaded(const char*& reason1, const char*& reason2) {
  reason1 = "has changed on disk since it";
  reason2 = "was loaded.";
  const FileIdentity identity = ChannelFileIdentity(1);
  std::string bytes = ErrorFlag == 1 ? std::string() : ReadAttributeBytes();
  if (ErrorFlag == 1) {
    const bool tooShort = LastFileError() == EndOfFileError;
    reason1 = tooShort ? TooShort[0] : "could not be read.";
    reason2 = tooShort ? TooShort[1] : "";
    return false;
  }
  if (!(identity == LoadedVariantIdentity)) return false;
  return bytes == AttributeBytesOf(VariantRecordAsInFile);
}

void DecodeFileName(const std::string& name) {
  if (const char* type = MechTypeNameOf(name)) VariantRecord.MechTypeName = type;
  VariantRecord.VariantNumber = VariantNumberOf(name);
}

}  // namespace

void ReadVariantFile() {
  std::string path = VariantPath + VariantFileName;
  ErrorFlag = 0;
  Arm(QuietErrorHandler);
  OpenFile(path, 1, FileMode::ByteAccessReadOnly);
  if (ErrorFlag == 1) {
    Disarm();
    RefuseLoad(NotOpened, "");
    return;
  }
  const FileIdentity identity = ChannelFileIdentity(1);
  const std::string bytes = ReadAttributeBytes();
  CloseFile(1);
  Disarm();
  if (ErrorFlag == 1) {
    RefuseLoad(TooShort[0], TooShort[1]);
    return;
  }
  VariantFilePath = path;
  LoadedVariantFileName = VariantFileName;
  LoadedVariantIdentity = identity;
  TakeAttributes(bytes);
  DecodeFileName(VariantFileName);
  VariantRecordAsInFile = VariantRecord;
}

bool WriteVariantFile() {
  ErrorFlag = 0;
  Arm(QuietErrorHandler);
  OpenFile(VariantFilePath, 1, FileMode::ByteAccess);
  if (ErrorFlag == 1) {
    Disarm();
    RefuseSaveOpen();
    return false;
  }
  const char* reason1 = "";
  const char* reason2 = "";
  if (!UnchangedSinceLoaded(reason1, reason2)) {
    CloseFile(1);
    Disarm();
    RefuseSave(reason1, reason2);
    return false;
  }
  // From here a failure is one of the writes or their flush: the file is
  // put back as it was before the handler's window shows.
  Arm(FileAccessErrorHandler);
  WriteAttributeBytes(AttributeBytesOf(VariantRecord));
  CloseFile(1);
  Disarm();
  if (ErrorFlag != 0) return false;
  VariantRecordAsInFile = VariantRecord;
  return true;
}

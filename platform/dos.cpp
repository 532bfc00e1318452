// Placeholder until this file is written.
#include "platform/dos.h"
#include "platform/internal.h"
#include "platform/machine.h"

// Apart from EndProgram, the services here return at once with an empty, zero or false result and
// leave their reference arguments as they were.
void OpenFile(const std::string&, int16_t, FileMode) {}
std::string ReadLine(int16_t) { return {}; }
void SeekFile(int16_t, int32_t) {}
std::string ReadBytes(int16_t, int16_t) { return {}; }
void WriteBytes(int16_t, const std::string&) {}
void CloseFile(int16_t) {}
void LoadMemoryImage(const std::string&, std::vector<int16_t>&, int32_t) {}
uint8_t ReadMemoryByte(uint16_t, uint16_t) { return 0; }
void PlaceString(const std::string&, int16_t&, int16_t&) {}
void Arm(ErrorHandler) {}
void Disarm() {}
// Leaves by exception, so destructors run on the way up and the catcher of ProgramEnd receives the
// status.
void EndProgram(int status) { throw ProgramEnd{status}; }
namespace pc {
void DosInterrupt(const RegTypeX&, RegTypeX&) {}
void RaiseFailure(const std::string&, const std::string&, const std::string&) {}
void SetCurrentFolder(const std::filesystem::path&) {}
void MapDrive(char, const std::filesystem::path&) {}
// False means host was not filled in, so test the result before using the path.
bool MapDosPath(const std::string&, std::filesystem::path&) { return false; }
void ResetDos() {}
}

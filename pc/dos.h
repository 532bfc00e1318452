// DOS file services and error trapping.
//
// All files go through channel 1, one open at a time, by DOS name
// ("C:\MECH2\MEK\TBR03.MEK", "TONNAGER.GF") relative to the current
// directory unless the name holds a drive or a path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileMode {
  LineRead,           // text lines, read only
  ByteAccess,         // bytes, read and write; the file must exist
  ByteAccessReadOnly  // bytes, read only
};

// A name leads to a file only inside its drive (C: when it names none);
// a name that a link would take out of it is not found. A file opened for
// ByteAccess is locked against every other Tonnager writer until CloseFile
// (LockForWriting, hostio/hostwriter.h); when the lock cannot be had within a
// short time, the open fails. Its writes are kept until CloseFile, which
// makes them in order (bytes side by side in one write) with termination
// signals held, and makes them safe on disk; when a write or the flush
// fails, every byte written is put back before the failure is raised (and
// said on standard error when a handler is armed).

void OpenFile(const std::string& name, int16_t channel, FileMode mode);
// The next line without its line end (CR LF or LF), at most 4096
// characters; the rest of a longer line is the next line. Past the end fails.
std::string ReadLine(int16_t channel);
// 1-based byte position of the next read or write.
void SeekFile(int16_t channel, int32_t position);
// count bytes from the position; the position advances. Past the end fails.
std::string ReadBytes(int16_t count, int16_t channel);
// Exactly the bytes of s at the position; the position advances. Kept
// until the close; a read in between sees them.
void WriteBytes(int16_t channel, const std::string& bytes);
// Written data is on disk before it returns, or none of it is.
void CloseFile(int16_t channel);

// Which host file an open channel holds; a save compares it with the one it
// loaded, so that it writes only into that very file. {} when not open, or
// after the failure was raised when the host cannot tell.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity ChannelFileIdentity(int16_t channel);
// The DOS error code of the last failed operation, as function 59h of
// interrupt 21h gives it.
int16_t LastFileError();
constexpr int16_t FileNotFoundError = 2;
constexpr int16_t PathNotFoundError = 3;
constexpr int16_t AccessDeniedError = 5;  // also a read-only file opened for writing
constexpr int16_t WriteFaultError = 29;
constexpr int16_t ReadFaultError = 30;
// Another program has the file open without sharing it (on Windows).
constexpr int16_t SharingViolationError = 32;
constexpr int16_t GeneralFailureError = 31;  // any other failure
// Another Tonnager kept the file locked for writing too long.
constexpr int16_t LockViolationError = 33;
constexpr int16_t EndOfFileError = 38;  // a read past the end

// Reads a memory image file (7-byte header: identification byte, segment,
// offset, length) and copies length bytes into the array from element index
// on, low byte first. Fails when the file cannot be opened, when the header
// or the data cannot be read in full, or when the data would not fit.
void LoadMemoryImage(const std::string& name, std::vector<int16_t>& array,
                     int32_t index);

// The program's small memory: the disk transfer area and a data segment.
uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset);
// Copies s and a terminating zero byte into the data segment and gives the
// address of its first character, for handing to DOS in DS:DX. A string
// longer than the data segment's scratch area is cut without its zero byte,
// which DOS takes as a name that matches nothing.
void PlaceString(const std::string& s, int16_t& segment, int16_t& offset);

// ---- Error trapping -------------------------------------------------------

using ErrorHandler = void (*)();

// Makes handler the target of any failing platform operation; arming
// replaces the handler armed before.
void Arm(ErrorHandler handler);
void Disarm();
// Handlers end with ResumeNext: when the handler returns, the failing
// operation gives a neutral result and the program goes on with the next
// statement. While a handler runs, no further failure is trapped.
inline void ResumeNext() {}

// Ends the program with the given exit status (files are closed first).
[[noreturn]] void EndProgram(int status);

// What EndProgram throws; the program's entry catches it.
struct ProgramEnd {
  int status;
};

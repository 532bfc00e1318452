// A fresh folder per test as drive C:, with the DOS services reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
// The program's own directory search functions carry these names.
#undef FindFirstFile
#undef FindNextFile
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/internal.h"
#include "pc/machine.h"

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = "tonnager-dos-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                       info->name();
    for (char& c : leaf)
      if (c == '/') c = '_';
    root = std::filesystem::temp_directory_path() / leaf;
    RemoveRoot();
    std::filesystem::create_directories(root);
    pc::ResetDos();
    pc::SetCurrentFolder(root);
  }

  void TearDown() override {
    pc::ResetDos();
    RemoveRoot();
  }

  void RemoveRoot() {
    std::error_code ignored;
    // Windows removes no read-only file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Exactly(root), ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Exactly(root), ignored);
  }

  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& bytes) {
    std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(Exactly(file), std::ios::binary) << bytes;
    return file;
  }

  // The name as the host would not change it: Windows drops a trailing dot
  // or blank from a plain path.
  static std::filesystem::path Exactly(const std::filesystem::path& file) {
#ifdef _WIN32
    return L"\\\\?\\" + std::filesystem::absolute(file).make_preferred().wstring();
#else
    return file;
#endif
  }

  // Whether a host name may end in a dot: kept by the folder and given
  // back as the final path of an open file (wine gives "name." as "name").
  bool KeepsTrailingDots() {
    const std::filesystem::path probe = Write("dot-probe.", "");
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(root))
      kept = kept || entry.path().filename().string() == "dot-probe.";
#ifdef _WIN32
    const HANDLE handle = CreateFileW(Exactly(probe).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    wchar_t final[MAX_PATH];
    const DWORD length = GetFinalPathNameByHandleW(handle, final, MAX_PATH, 0);
    kept = kept && length > 0 && length < MAX_PATH && final[length - 1] == L'.';
    CloseHandle(handle);
#endif
    std::filesystem::remove(Exactly(probe));
    return kept;
  }

  // Whether the file system keeps two names that differ only in case apart
  // (Windows takes them for one file).
  bool KeepsCasesApart() {
    Write("case-probe", "");
    const bool apart = !std::filesystem::exists(root / "CASE-PROBE");
    std::filesystem::remove(root / "case-probe");
    return apart;
  }

  std::string Read(const std::filesystem::path& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The directory search as the program calls it: the mask placed in
  // memory, 4Eh then 4Fh, each name read from the transfer area.
  static std::string NameInTransferArea() {
    RegTypeX in, out;
    in.AX = 0x2F00;
    pc::DosInterrupt(in, out);
    std::string name;
    for (int i = 1; i <= 13; ++i) {
      uint8_t byte = ReadMemoryByte(static_cast<uint16_t>(out.ES), static_cast<uint16_t>(out.BX + 29 + i));
      if (byte == 0) break;
      name += static_cast<char>(byte);
    }
    return name;
  }

  static std::string FindFirst(const std::string& mask) {
    RegTypeX in, out;
    PlaceString(mask, in.DS, in.DX);
    in.AX = 0x4E00;
    in.CX = 0;
    pc::DosInterrupt(in, out);
    return (out.FLAGS & CarryFlag) ? "" : NameInTransferArea();
  }

  static std::string FindNext() {
    RegTypeX in, out;
    in.AX = 0x4F00;
    in.FLAGS = CarryFlag;  // a stale carry must not survive a success
    pc::DosInterrupt(in, out);
    return (out.FLAGS & CarryFlag) ? "" : NameInTransferArea();
  }

  static std::vector<std::string> Listing(const std::string& mask) {
    std::vector<std::string> names;
    for (std::string name = FindFirst(mask); !name.empty(); name = FindNext()) names.push_back(name);
    return names;
  }

  std::filesystem::path root;
};

// Handlers for the error trap; each counts its calls.
inline int handlerCalls = 0;
inline void CountingHandler() { ++handlerCalls; }

// A fresh folder per test as drive C:, with the DOS services reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    pc::ResetDos();
    pc::SetCurrentFolder(root);
  }

  void TearDown() override {
    pc::ResetDos();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& bytes) {
    std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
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

// Shared by the tests of show and set: the fault tests' scratch folder with
// a folder of fixture variants, runs of the commands in this process or as
// the built program, and a strict JSON reader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../program/program_support.h"

namespace cli_test {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

// The five attributes as a file holds them.
struct Attributes {
  int maxWeight, speed, jumpCapacity, heatSinks, headArmor;
};

std::string VariantBytes(const Attributes& a, size_t length = 40);
std::string FileBytes(const fs::path& file);

struct Fixture {
  const char* name;
  Attributes attributes;
  size_t length;
  bool readOnly;
};
// The variants of the fixture folder "mek", with a text file beside them.
extern const std::vector<Fixture> Fixtures;

using fault::DiskState;
using fault::Differences;

// Paths are below drive C: of the scratch folder, which holds the fixture
// folder "mek".
class CliTest : public fault::FaultTest {
 protected:
  void SetUp() override;

  // The path as given on a command line.
  // As the host spells it (on Windows with backslashes).
  std::string Path(const std::string& relative) const { return (Drive() / relative).make_preferred().string(); }
  void Put(const std::string& relative, const std::string& bytes) { Write(fs::path("c") / relative, bytes); }
  std::string Read(const std::string& relative) const;

  // show or set with these arguments, in this process.
  static Result Run(const std::vector<std::string>& args);
  // The built program with these arguments.
  static Result RunProgram(const std::vector<std::string>& args);
};

struct Json {
  enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;
};
// Reads one JSON text (RFC 8259, UTF-8) strictly; false with a reason when
// it is not one.
bool ParseJson(const std::string& text, Json& value, std::string& error);

}  // namespace cli_test

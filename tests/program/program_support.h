// Shared by the tests of the built program. For the fault tests: a scratch
// folder with a drive C: (holding TONNAGER.GF) and room for other drives,
// headless runs with a time limit, the text views a run wrote, and a
// snapshot of every file to prove that nothing else changed on disk. For
// runs of the demo: a scratch copy of build/demo.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/disk.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"
#include "support/variants.h"

namespace fault {

namespace fs = std::filesystem;
using support::VariantBytes;

struct Outcome {
  int status = -1;
  bool timedOut = false;
  std::string err;
};

using support::DiskEntry;
using support::DiskState;
using support::Differences;

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { scratch.Empty(); }

  // Drive C:, the program's current folder.
  fs::path Drive() const { return folder / "c"; }
  // A folder for other drives (--drive D=...).
  fs::path Other() const { return folder / "other"; }
  // Writes a file below the test's folder ("c/MECH2/MEK/TBR00.MEK").
  fs::path Write(const fs::path& relative, const std::string& bytes);

  // The script line that writes the text view under this name.
  std::string Look(const std::string& name) const;
  // That view, whole, or one 1-based row of it.
  std::string View(const std::string& name) const;
  std::string Row(const std::string& name, int row) const;

  // Runs the program headless in Drive() with the script and extra
  // arguments, killing it after timeoutSeconds. A launcher (such as
  // "prlimit --fsize=5") runs the program when set.
  Outcome Run(const std::string& script, const std::vector<std::string>& args = {},
              int timeoutSeconds = 60);

  // Every file and folder below c/ and other/.
  DiskState Disk() const;

  support::ScratchFolder scratch;
  const fs::path& folder = scratch.path();
  std::string launcher;
};


}  // namespace fault

class DemoCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path demo = support::BuildFolder() / "demo";
    ASSERT_TRUE(std::filesystem::exists(demo / "TONNAGER.GF")) << "build the demo_files target first";
    std::filesystem::copy(demo, folder / "demo", std::filesystem::copy_options::recursive);
  }

  // Runs the script headless in the copy; its output goes to folder/out.txt.
  int RunTonnager(const std::string& script) {
    const std::filesystem::path scriptFile = folder / "script.txt";
    support::WriteFileBytes(scriptFile, script);
    const support::ProgramRun run =
        support::RunProgram(support::BuiltProgram(), {"--headless", "--script", scriptFile.string()},
                            folder / "demo", 120, folder / "out.txt", folder / "err.txt");
    return run.exited ? run.status : -1;
  }

  support::ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.path();
};

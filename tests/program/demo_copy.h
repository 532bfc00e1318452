// A fixture for runs of the built program in a scratch copy of build/demo,
// removed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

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

// Any bytes as TONNAGER.INI: the whole program starts, passes the about
// screen, goes through a Load on the directory the file names, saves, quits
// and ends with status 0, and nothing on disk has changed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "editor/tonnager.h"
#include "frontends/headless/headless.h"
#include "fuzz_support.h"
#include "pc/machine.h"

namespace {

// About screen, Load: path confirmed, first file picked and confirmed (or
// whatever window came instead dismissed), Save, its notice, Quit, Yes, and
// the closing screen.
constexpr const char* Session =
    "key Space\nkey L\nkey Y\nkey Enter\nkey Y\nkey S\nkey O\nkey Q\nkey Y\nkey Space\n";

using Listing = std::map<std::filesystem::path, std::string>;

Listing FolderContents() {
  Listing files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fuzz::WorkFolder())) {
    std::string bytes = entry.is_regular_file() ? fuzz::ReadBytes(entry.path()) : "(folder)";
    files[entry.path()] = bytes;
  }
  return files;
}

std::string VariantBytes() {
  std::string bytes(40, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  bytes[0] = 50;
  bytes[1] = 0;
  return bytes;
}

const headless::Script& SessionScript() {
  static const headless::Script script = [] {
    headless::Script parsed;
    std::string error;
    if (!headless::ParseScript(Session, "session", parsed, error)) fuzz::Fail("bad session script");
    return parsed;
  }();
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ClearWorkFolder();
  const std::filesystem::path folder = fuzz::WorkFolder();
  std::filesystem::copy_file(TONNAGER_GF_FILE, folder / "TONNAGER.GF");
  std::filesystem::create_directories(folder / "MEK");
  fuzz::WriteBytes(folder / "MEK" / "TBR03.MEK", VariantBytes());
  std::filesystem::create_directories(folder / "MECH2" / "MEK");
  fuzz::WriteBytes(folder / "MECH2" / "MEK" / "NVA01.MEK", VariantBytes().substr(0, 25));
  fuzz::WriteBytes(folder / "TONNAGER.INI", data, size);
  const Listing before = FolderContents();

  std::ostringstream out, err;
  int status = headless::RunScript(SessionScript(), [&] {
    pc::SetCurrentFolder(folder);
    EditorMain();
  }, out, err);

  if (status != 0) std::fputs(err.str().c_str(), stderr);
  FUZZ_CHECK(status == 0);
  FUZZ_CHECK(FolderContents() == before);
  return 0;
}

// Any bytes as the arguments of show or set, parted by zero bytes: the
// reader accepts the line or the command ends with status 2 and a pointer
// to --help, touching nothing. An accepted line is then run on a folder of
// variants, each path the fuzzer gave standing for one of them (or the
// folder, which no path stands for too, as the editor's folder does), and
// every file ends as a model of the command says: the named attributes
// written once into each usable file whose new values are all within
// limits, every other byte and every length as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/commands.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

struct Variant {
  const char* name;
  std::string bytes;
  bool usable;  // a set may write it
};

std::string Bytes(int maxWeight, int speed, int jump, int heatSinks, int headArmor, size_t length) {
  std::string bytes;
  for (size_t i = 0; i < length; i++) bytes += static_cast<char>(0x41 + 13 * i);
  const std::pair<size_t, int> fields[] = {{0, maxWeight & 0xFF}, {1, maxWeight >> 8}, {4, speed},
                                           {8, jump},            {12, heatSinks},    {24, headArmor}};
  for (auto [offset, value] : fields)
    if (offset < length) bytes[offset] = static_cast<char>(value);
  return bytes;
}

const std::vector<Variant>& Variants() {
  static const std::vector<Variant> variants = {
      {"TBR00.MEK", Bytes(75, 5, 0, 15, 9, 40), true},
      {"whk02.mek", Bytes(300, 255, 0, 1, 1, 25), true},  // at the limits
      {"KTF00.MEK", Bytes(75, 5, 0, 15, 9, 24), false},   // too short
      {"ZZZ00.MEK", Bytes(45, 7, 0, 10, 9, 40), false},   // unknown type
      {"STM00.MEK", Bytes(60, 6, 0, 12, 9, 40), false},   // read-only
  };
  return variants;
}
constexpr const char* ReadOnlyName = "STM00.MEK";
constexpr const char* TextName = "notes.txt";
constexpr const char* MissingName = "GON00.MEK";

fs::path Folder() { return fuzz::WorkFolder() / "mek"; }

void MakeFolder() {
  fuzz::ClearWorkFolder();
  fs::create_directories(Folder());
  for (const Variant& v : Variants()) fuzz::WriteBytes(Folder() / v.name, v.bytes);
  fuzz::WriteBytes(Folder() / TextName, Bytes(75, 5, 0, 15, 9, 40));
  fs::permissions(Folder() / ReadOnlyName, fs::perms::owner_read | fs::perms::group_read);
}

// A path of the fuzzer's stands for the folder, one of its files, or a file
// that is not there.
std::string StandIn(const std::string& path) {
  size_t sum = 0;
  for (unsigned char c : path) sum += c;
  const size_t choices = Variants().size() + 3;
  const size_t pick = sum % choices;
  if (pick == 0) return Folder().string();
  if (pick <= Variants().size()) return (Folder() / Variants()[pick - 1].name).string();
  return (Folder() / (pick == choices - 1 ? TextName : MissingName)).string();
}

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  return args;
}

// The variant's bytes with the request's new values in them; false (and
// the bytes as they were) when one of the values is outside its limits.
bool Apply(const Variant& v, const cli::CommandRequest& request, std::string& bytes) {
  bytes = v.bytes;
  const uint8_t* head = reinterpret_cast<const uint8_t*>(v.bytes.data());
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
    const cli::AttributeChange& change = request.changes[attribute];
    if (!change.given) continue;
    const VariantAttributeFormat& format = VariantAttributeTable[attribute];
    const int32_t old = AttributeFromBytes(format.width, head + format.offset);
    const int32_t value = change.relative ? old + change.amount : change.amount;
    if (!WithinLimits(attribute, value)) {
      bytes = v.bytes;
      return false;
    }
    uint8_t encoded[2] = {};
    AttributeToBytes(static_cast<int16_t>(value), encoded);
    for (int16_t k = 0; k < format.width; k++) bytes[format.offset + k] = static_cast<char>(encoded[k]);
  }
  return true;
}

void CheckRefusedLine(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  FUZZ_CHECK(cli::RunVariantCommand(args, out, err) == 2);
  FUZZ_CHECK(out.str().empty());
  const std::string pointer = "\nTry 'tonnager --help'.\n";
  FUZZ_CHECK(err.str().size() > pointer.size() &&
             err.str().compare(err.str().size() - pointer.size(), pointer.size(), pointer) == 0);
  FUZZ_CHECK(err.str().find(cli::CommandsUsage) == std::string::npos);
}

void CheckRequest(const std::vector<std::string>& args, const cli::CommandRequest& request) {
  FUZZ_CHECK((request.kind == cli::CommandKind::Set) == (args[0] == "set"));
  if (request.help) return;
  bool anyChange = false;
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
    const cli::AttributeChange& change = request.changes[attribute];
    anyChange = anyChange || change.given;
    FUZZ_CHECK(change.given || (change.amount == 0 && !change.relative));
    FUZZ_CHECK(change.amount >= -999999999 && change.amount <= 999999999);
  }
  FUZZ_CHECK(anyChange == (request.kind == cli::CommandKind::Set));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = Arguments(data, size);
  cli::CommandRequest request;
  if (!cli::ReadCommandLine(args, request).empty()) {
    CheckRefusedLine(args);
    return 0;
  }
  CheckRequest(args, request);
  if (request.help) return 0;

  MakeFolder();
  for (std::string& path : request.paths) path = StandIn(path);
  if (request.paths.empty()) request.paths.push_back(Folder().string());
  std::ostringstream out, err;
  const int status = request.kind == cli::CommandKind::Show ? cli::RunShow(request, out, err)
                                                            : cli::RunSet(request, out, err);
  FUZZ_CHECK(status == 0 || status == 1);

  const std::set<std::string> named(request.paths.begin(), request.paths.end());
  const bool wholeFolder = named.count(Folder().string()) != 0;
  bool failure = named.count((Folder() / TextName).string()) != 0 || named.count((Folder() / MissingName).string()) != 0;
  for (const Variant& v : Variants()) {
    const bool touched = wholeFolder || named.count((Folder() / v.name).string()) != 0;
    std::string expected = v.bytes;
    if (request.kind == cli::CommandKind::Show) {
      failure = failure || (touched && v.bytes.size() < VariantFileMinimumBytes);
    } else if (touched) {
      std::string applied;
      const bool fits = Apply(v, request, applied);
      failure = failure || !v.usable || !fits;
      if (v.usable && !request.dryRun) expected = applied;
    }
    FUZZ_CHECK(fuzz::ReadBytes(Folder() / v.name) == expected);
  }
  FUZZ_CHECK(fuzz::ReadBytes(Folder() / TextName) == Bytes(75, 5, 0, 15, 9, 40));
  FUZZ_CHECK(!fs::exists(Folder() / MissingName));
  FUZZ_CHECK(status == (failure ? 1 : 0));
  return 0;
}

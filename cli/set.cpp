// tonnager set: new values for the named attributes, each kept within the
// editor's limits, written in place as the bytes of those attributes only.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/variantfiles.h"

namespace cli {

namespace {

struct NewValue {
  int16_t attribute = 0;
  int16_t old = 0;
  int32_t value = 0;
};

std::vector<NewValue> NewValues(const CommandRequest& request, const VariantValues& values) {
  std::vector<NewValue> news;
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
    const AttributeChange& change = request.changes[attribute];
    if (!change.given) continue;
    const int16_t old = values.attributes[attribute];
    news.push_back({attribute, old, change.relative ? old + change.amount : change.amount});
  }
  return news;
}

std::string Signed(int32_t amount) { return (amount < 0 ? "" : "+") + std::to_string(amount); }

// Every new value outside its limits, as one message; empty when none is.
std::string LimitProblems(const CommandRequest& request, const std::vector<NewValue>& news) {
  std::string problems;
  for (const NewValue& n : news) {
    if (WithinLimits(n.attribute, n.value)) continue;
    const VariantAttributeFormat& format = VariantAttributeTable[n.attribute];
    const AttributeChange& change = request.changes[n.attribute];
    problems += problems.empty() ? "" : ", ";
    problems += AttributeName(n.attribute);
    if (change.relative) problems += " " + std::to_string(n.old) + " " + Signed(change.amount) + " =";
    problems += " " + std::to_string(n.value) + " is outside its limits " + std::to_string(format.lowest) +
                "-" + std::to_string(format.highest);
  }
  return problems;
}

std::string Transitions(const std::vector<NewValue>& news) {
  std::string text;
  for (const NewValue& n : news) {
    text += text.empty() ? "" : ", ";
    text += std::string(AttributeName(n.attribute)) + " " + std::to_string(n.old) + " -> " + std::to_string(n.value);
  }
  return text;
}

std::vector<ByteChange> ByteChanges(const std::vector<NewValue>& news, const uint8_t* head) {
  std::vector<ByteChange> changes;
  for (const NewValue& n : news) {
    const VariantAttributeFormat& format = VariantAttributeTable[n.attribute];
    uint8_t bytes[2] = {};
    AttributeToBytes(static_cast<int16_t>(n.value), bytes);
    const char* previous = reinterpret_cast<const char*>(head + format.offset);
    changes.push_back({format.offset, std::string(reinterpret_cast<const char*>(bytes), format.width),
                       std::string(previous, format.width)});
  }
  return changes;
}

// The first name of each file set, by device and inode.
using FirstNames = std::map<std::pair<uint64_t, uint64_t>, std::string>;

// True when the file was done as asked.
bool SetFile(const CommandRequest& request, const VariantPath& named, FirstNames& seen, std::ostream& out,
             std::ostream& err) {
  const std::string& path = named.path;
  OpenVariant file;
  const Access access = request.dryRun ? Access::CheckWrite : Access::Write;
  if (std::string reason = OpenVariantFile(named, access, file); !reason.empty()) {
    ReportFile(err, path, reason);
    return false;
  }
  // A file named twice is changed once.
  if (const auto [first, isNew] = seen.insert({{file.device, file.inode}, path}); !isNew) {
    out << path << ": the same file as " << first->second << (request.dryRun ? "" : ", changed once") << "\n";
    return true;
  }
  const VariantValues values = DecodeVariant(named.fileName, file.head);
  // The editor saves no file whose name gives no known mech type.
  if (values.type == UnknownMechType) {
    ReportFile(err, path, "its name starts with no known mech type code; nothing written");
    return false;
  }
  const std::vector<NewValue> news = NewValues(request, values);
  if (std::string problems = LimitProblems(request, news); !problems.empty()) {
    ReportFile(err, path, problems + "; nothing written");
    return false;
  }
  if (request.dryRun) {
    out << path << ": " << Transitions(news) << "\n";
    return true;
  }
  if (std::string reason = WriteInPlace(file.fd, ByteChanges(news, file.head)); !reason.empty()) {
    ReportFile(err, path, reason);
    return false;
  }
  if (!StillNamedBy(named, file)) {
    ReportFile(err, path,
               "was replaced while it was being set: the new values went into the file this name led to "
               "before, and the file it names now was not changed");
    return false;
  }
  return true;
}

}  // namespace

int RunSet(const CommandRequest& request, std::ostream& out, std::ostream& err) {
  bool failed = false;
  FirstNames seen;
  const HeldTermination held;
  for (const VariantPath& file : VariantFilesOf(request.paths, request.editorFolder, err, failed)) {
    if (HeldTermination::SignalWaiting()) break;
    failed = !SetFile(request, file, seen, out, err) || failed;
  }
  return failed ? 1 : 0;
}

}  // namespace cli

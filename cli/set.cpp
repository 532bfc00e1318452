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

// Takes the files one after another: opens each, works out the new values from the request and the
// bytes read, checks them all, and only then writes. One value outside its limits therefore leaves
// the whole file as it was. NewValue carries an attribute from NewValues through the limit check
// to the dry-run text or the byte changes; its value is wider than the file's so that an excess is
// seen before narrowing. A file that fails does not stop the ones after it, and the names seen are
// shared across the run.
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
    // With 8 in the file, +1 gives 9 while a plain 15 gives 15. The sum cannot overflow, as a
    // 16-bit value plus at most nine digits fits int32_t.
    news.push_back({attribute, old, change.relative ? old + change.amount : change.amount});
  }
  return news;
}

// A negative number brings its own minus sign; zero is written "+0".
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
    // A step shows its sum, so that the reader sees where the value came from: "speed 250 +10 =
    // 260 is outside its limits 1-255".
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

std::vector<pc::BytesAt> ByteChanges(const std::vector<NewValue>& news) {
  std::vector<pc::BytesAt> changes;
  for (const NewValue& n : news) {
    const VariantAttributeFormat& format = VariantAttributeTable[n.attribute];
    uint8_t bytes[2] = {};
    AttributeToBytes(static_cast<int16_t>(n.value), bytes);
    changes.push_back({format.offset, std::string(reinterpret_cast<const char*>(bytes), format.width)});
  }
  return changes;
}

// The first name of each file tried, by device and inode, and whether that
// try changed it.
struct FirstTry {
  std::string name;
  bool changed = false;
};
struct FirstTries {
  std::map<std::pair<uint64_t, uint64_t>, FirstTry> byFile;
  bool mountNoted = false;  // LockWithinMountNote, said once a run
};

// A later name of a file already tried: done when the first try changed it
// (or it is a dry run), refused when it did not.
bool NamedAgain(const CommandRequest& request, const std::string& path, const FirstTry& first, std::ostream& out,
                std::ostream& err) {
  if (request.dryRun || first.changed) {
    if (!request.quiet)
      out << path << ": the same file as " << first.name << (request.dryRun ? "" : ", changed once") << "\n";
    return true;
  }
  ReportFile(err, path, "the same file as " + first.name + ", which was not changed; nothing written");
  return false;
}

// True when the file was done as asked.
bool SetFile(const CommandRequest& request, const VariantPath& named, FirstTries& tried, std::ostream& out,
             std::ostream& err) {
  const std::string& path = named.path;
  OpenVariant file;
  const Access access = request.dryRun ? Access::CheckWrite : Access::Write;
  if (std::string reason = OpenVariantFile(named, access, file); !reason.empty()) {
    ReportFile(err, path, reason);
    return false;
  }
  if (access == Access::Write && !tried.mountNoted && pc::LockHoldsOnlyWithinMount(file.fd)) {
    tried.mountNoted = true;
    ReportFile(err, path, pc::LockWithinMountNote);
  }
  // A file named twice is changed once.
  const auto [entry, isNew] = tried.byFile.insert({{file.device, file.inode}, {path, false}});
  if (!isNew) return NamedAgain(request, path, entry->second, out, err);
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
  if (!request.dryRun) {
    const pc::WriteReport report = WriteInPlace(file, ByteChanges(news));
    entry->second.changed = report.Changed();
    if (!report.Succeeded()) {
      ReportFile(err, path, report.Text());
      return false;
    }
    if (!StillNamedBy(named, file)) {
      ReportFile(err, path,
                 "was replaced while it was being set: the new values went into the file this name led to "
                 "before, and the file it names now was not changed");
      return false;
    }
  }
  if (!request.quiet) out << path << ": " << Transitions(news) << "\n";
  return true;
}

}  // namespace

// Each file changed gets a line on out (after the editor's folder, when no
// path named it); --quiet leaves them out. A termination signal acts at
// once, but while bytes are being written (pc::WriteLocked).
int RunSet(const CommandRequest& request, std::ostream& out, std::ostream& err) {
  bool failed = false;
  FirstTries tried;
  const pc::LockWaitRun waits;
  const std::vector<VariantPath> files = VariantFilesOf(request.paths, request.editorFolder, err, failed);
  if (!request.quiet && !request.editorFolder.empty()) out << request.editorFolder << ":\n";
  for (const VariantPath& file : files) failed = !SetFile(request, file, tried, out, err) || failed;
  return failed ? 1 : 0;
}

}  // namespace cli

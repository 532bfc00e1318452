// Reading the command line of show and set.
#include <string>
#include <vector>

#include "cli/cli.h"

namespace cli {

namespace {

// Turns the arguments of show and set into a CommandRequest, or into a message that says what is
// wrong; an empty message means success. ReadCommandLine passes over the editor's options before
// the command word, then hands each later argument to the paths or to ReadOption, which tries
// help, the editor's options and the command's own options in that order. The option readers share
// the index i: one that takes its value from the next argument leaves i on that value, so the
// caller's loop steps to the first unread one. Option names are built from this table, indexed by
// attribute number.
const char* const AttributeNames[VariantAttributeCount + 1] = {
    "", "max weight", "speed", "jump capacity", "heat sinks", "head armor",
};

// More digits than this can be no attribute's value or step.
constexpr size_t MostDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, with a sign or none, however many.
bool IsWholeNumber(const std::string& text) {
  // A sign alone has first equal to the size, so it is refused just as empty text is.
  const size_t first = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (first == text.size()) return false;
  for (size_t i = first; i < text.size(); i++)
    if (!IsDigit(text[i])) return false;
  return true;
}

// "N", "+N" or "-N" in decimal digits.
bool ReadChange(const std::string& text, AttributeChange& change) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  while (i + 1 < text.size() && text[i] == '0') i++;
  // Leading zeros are already skipped, so "0000000012" counts as two digits. Nine digits come to
  // at most 999999999, which fits an int32_t, so the sum below cannot overflow.
  if (text.size() - i > MostDigits) return false;
  int32_t amount = 0;
  for (; i < text.size(); i++) {
    if (!IsDigit(text[i])) return false;
    amount = 10 * amount + (text[i] - '0');
  }
  // The change is written only once the whole text has been read, so a refused value leaves given
  // false.
  change.given = true;
  // The sign alone decides this: "-5" is a step of -5, so a negative value cannot be set outright.
  change.relative = text[0] == '+' || text[0] == '-';
  change.amount = negative ? -amount : amount;
  return true;
}

// The attribute whose option arg is, with its value from "--name=VALUE" or
// the next argument; 0 when arg is no attribute option.
int16_t AttributeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& value,
                             std::string& error) {
  const std::string& arg = args[i];
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
    const std::string option = AttributeOption(attribute);
    // With the "=" in the prefix, "--speedy=3" does not pass for --speed. "--speed=" yields an
    // empty value, which ReadChange refuses.
    if (arg.rfind(option + "=", 0) == 0) {
      value = arg.substr(option.size() + 1);
      return attribute;
    }
    if (arg != option) continue;
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
    } else {
      // The next argument is taken whatever it looks like, so in "--speed -1" the -1 is the value
      // and no option.
      value = args[++i];
    }
    return attribute;
  }
  return 0;
}

std::string ReadSetOption(const std::vector<std::string>& args, size_t& i, CommandRequest& request) {
  if (args[i] == "--dry-run" || args[i] == "--quiet" || args[i] == "-q") {
    (args[i] == "--dry-run" ? request.dryRun : request.quiet) = true;
    return {};
  }
  std::string value, error;
  const int16_t attribute = AttributeOptionValue(args, i, value, error);
  // i has not moved when the result is 0, so args[i] is still the option itself.
  if (attribute == 0) return "unknown option '" + args[i] + "'";
  if (!error.empty()) return error;
  AttributeChange& change = request.changes[attribute];
  if (change.given) return AttributeOption(attribute) + " is given twice";
  if (!ReadChange(value, change)) {
    // ReadChange fails for a bad form and for too many digits alike. This tells them apart:
    // "1234567890" gets the message about limits, "12x" the one about form.
    if (IsWholeNumber(value)) {
      const VariantAttributeFormat& format = VariantAttributeTable[attribute];
      return AttributeOption(attribute) + " " + value + " goes far outside its limits " + std::to_string(format.lowest) +
             "-" + std::to_string(format.highest);
    }
    return AttributeOption(attribute) + " expects a whole number N, +N or -N, not '" + value + "'";
  }
  return {};
}

// The editor's options that show and set take too, as the editor reads
// them: "--drive X=DIR", "--dosbox FILE" or the forms with "=".
const char* const EditorOptions[] = {"--drive", "--dosbox"};

// Whether args[i] is one of them; i moves past its value.
bool TakeEditorOption(const std::vector<std::string>& args, size_t& i, std::vector<std::string>& options,
                      std::string& error) {
  for (const std::string option : EditorOptions) {
    if (args[i].rfind(option + "=", 0) == 0) {
      options.push_back(args[i]);
      return true;
    }
    if (args[i] != option) continue;
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
    } else {
      // Both spellings are stored as one element: "--drive" "C=/dos" becomes "--drive=C=/dos".
      options.push_back(option + "=" + args[++i]);
    }
    return true;
  }
  return false;
}

std::string ReadOption(const std::vector<std::string>& args, size_t& i, CommandRequest& request) {
  if (args[i] == "--help" || args[i] == "-h") {
    request.help = true;
    return {};
  }
  if (std::string error; TakeEditorOption(args, i, request.editorOptions, error)) return error;
  if (request.kind == CommandKind::Show) {
    if (args[i] == "--json") {
      request.json = true;
      return {};
    }
    return "unknown option '" + args[i] + "'";
  }
  return ReadSetOption(args, i, request);
}

bool AnyChange(const CommandRequest& request) {
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++)
    if (request.changes[attribute].given) return true;
  return false;
}

}  // namespace

const char* AttributeName(int16_t attribute) { return AttributeNames[attribute]; }

// "jump capacity" becomes "--jump-capacity". The attribute indexes the table unchecked, so it must
// lie within 0 to VariantAttributeCount.
std::string AttributeOption(int16_t attribute) {
  std::string option = std::string("--") + AttributeNames[attribute];
  for (char& c : option)
    if (c == ' ') c = '-';
  return option;
}

namespace {

// Where show or set stands: after the editor's options, if any.
size_t CommandIndex(const std::vector<std::string>& args) {
  size_t i = 0;
  std::vector<std::string> options;
  // For "--drive" "C=/dos" "show", i moves to 1 with the value, then to 2, where show stops the
  // loop. In "--drive" "show" the word is the option's value, and the result is args.size().
  for (std::string error; i < args.size() && TakeEditorOption(args, i, options, error); i++) {
  }
  return i;
}

}  // namespace

bool IsVariantCommand(const std::vector<std::string>& args) {
  const size_t command = CommandIndex(args);
  return command < args.size() && (args[command] == "show" || args[command] == "set");
}

std::string ReadCommandLine(const std::vector<std::string>& args, CommandRequest& request) {
  request = CommandRequest{};
  if (!IsVariantCommand(args)) return "expected show or set";
  const size_t command = CommandIndex(args);
  request.kind = args[command] == "set" ? CommandKind::Set : CommandKind::Show;
  // A second pass, now keeping the options. None can lack its value here, since a command word was
  // found after them.
  for (size_t i = 0; i < command; i++) {
    std::string error;
    TakeEditorOption(args, i, request.editorOptions, error);
  }
  bool optionsEnded = false;
  for (size_t i = command + 1; i < args.size(); i++) {
    const std::string& arg = args[i];
    // Only the first "--" is dropped; what follows it is a path, even "-x.MEK" or another "--". A
    // lone "-" is a path too.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (std::string problem = ReadOption(args, i, request); !problem.empty()) return problem;
    } else {
      request.paths.push_back(arg);
    }
  }
  // Tested before the check for changes, so "set --help" is good without any attribute.
  if (request.help) return {};
  if (request.kind == CommandKind::Set && !AnyChange(request))
    return "nothing to set: give one or more of --max-weight, --speed, --jump-capacity, "
           "--heat-sinks, --head-armor";
  return {};
}

}  // namespace cli

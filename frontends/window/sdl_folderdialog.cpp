// Before the start, the desktop's own dialogs (SDL's message box): when no
// variant folder was found, where Tonnager looked and why nothing counted,
// with the desktop's folder chooser or going on without; and why a variant
// file given cannot be opened.
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

enum Answer { Continue, ChooseFolderAnswer };

constexpr const char* DialogTitle = "Tonnager: no variant files found";

// X11's message box does not wrap its lines itself; Windows' does.
#ifdef _WIN32
constexpr size_t LineWidth = 0;
#else
constexpr size_t LineWidth = 76;
#endif

// text in lines of at most LineWidth characters where its words allow,
// each after indent.
std::string Wrapped(const std::string& text, const std::string& indent = "") {
  if (LineWidth == 0) return indent + text + "\n";
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > LineWidth) {
      out += indent + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + indent + line + "\n";
}

std::string DialogText(const std::vector<std::string>& looked, const std::string& refusal) {
  std::string text = "Tonnager found no variant files (.MEK) to start in. It looked here:\n\n";
  for (const std::string& line : looked) text += Wrapped(line, "    ");
  if (!refusal.empty()) text += "\n" + Wrapped(refusal);
  text += "\n" + Wrapped("Choose the folder DOSBox uses as drive C: (or the folder holding your .MEK files), and "
                         "Tonnager keeps it for the next start. Or continue, and type the folder in the Load "
                         "command's path field.");
  return text;
}

Answer Ask(const std::string& text) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ChooseFolderAnswer, "Choose folder\u2026"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Continue, "Continue"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, nullptr,
                               DialogTitle, text.c_str(),
                               SDL_arraysize(buttons), buttons, nullptr};
  int pressed = Continue;
  // Without a dialog the program starts as it would have.
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return Continue;
  return pressed == ChooseFolderAnswer ? ChooseFolderAnswer : Continue;
}

}  // namespace

void ShowStartRefusal(const std::string& problem) {
  const std::string text = Wrapped("Tonnager cannot open this: " + problem + ".");
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tonnager: the file cannot be opened", text.c_str(), nullptr);
}

void AskForVariantFolder(FrontEndOptions& options) {
  if (options.variantsNotFound.empty() || !options.takeChosenFolder) return;
  std::string refusal;
  while (Ask(DialogText(options.variantsNotFound, refusal)) == ChooseFolderAnswer) {
    std::string problem;
    const std::filesystem::path folder = ChooseFolder("Tonnager: the folder of drive C: or of the .MEK files", problem);
    refusal = problem;
    if (folder.empty()) continue;  // cancelled: the dialog again
    refusal = options.takeChosenFolder(folder, options);
    if (refusal.empty()) return;
    std::fprintf(stderr, "tonnager: %s\n", refusal.c_str());
  }
}

}  // namespace frontends::window

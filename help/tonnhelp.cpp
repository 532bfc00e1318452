// TONNHELP: the seven help pages, each in a centred window until OK.
#include "help/tonnhelp.h"

#include <cstdint>
#include <string>

#include "pc/screen.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

namespace {

// Shared by all seven pages. The longest title has 40 characters, and the second keyboard screen
// needs its first 43 characters, up to the closing bracket, on one line for the arrow to land in
// its gap.
constexpr int16_t HelpPageWidth = 50;

// Takes rows 1 and 2 of the open window. The underline has as many dashes as the title has
// characters (33 for Heat Sinks), so centring puts both at the same column. Colour 15 is not put
// back afterwards.
void PrintHelpTitle(const std::string& title) {
  SetColour(15);
  PrintCentred(1, title);
  PrintCentred(2, std::string(title.size(), '-'));
}

// Runs a one-screen page from opening to closing, returning only once WaitOkButton does. The text
// starts at row 5, which leaves two rows free under the title's underline. Nothing here checks
// that the text ends above okRow, so a longer text needs a larger innerHeight and okRow. The
// callers keep okRow three less than innerHeight, such as 26 for 29.
void ShowHelpPage(int16_t innerHeight, const std::string& title, const std::string& text,
                  int16_t okRow) {
  OpenCentredWindow(HelpPageWidth, innerHeight);
  PrintHelpTitle(title);
  PrintWrapped(5, text);
  WaitOkButton(okRow);
  CloseWindow();
}

}  // namespace

void ShowHelpHeatSinks() {
  // The first piece is made a std::string because two plain literals cannot be added with +; the
  // pieces after it then join on from left to right.
  ShowHelpPage(29, "Tonnager Help System - Heat Sinks",
               std::string("This attribute allows you to add heat sinks to your mech without the "
                           "bother of actually having room for them.") +
                   "These heat sinks will show up in your weight total." +
                   "You might pretend they are made of dwarf star alloy, so they are very "
                   "small, but weigh a great deal. " +
                   "I recommend deleting all heat sinks inside of MechWarrior and then adding "
                   "them back using this program. " +
                   "About 100 heatsinks are usually required for a heavily armed 300 ton mech.",
               26);
}

// The pieces are joined with nothing put between them, so each one but the last ends in its own
// blank. The 255 is the most that one byte holds, and head armor has one byte in a variant file.
void ShowHelpHeadArmor() {
  ShowHelpPage(29, "Tonnager Help System - Head Armor",
               std::string("Normally, head armor for all mechs is limited to 9 units. ") +
                   "This gives every mech an Achilles heel (or an Achilles head as the case "
                   "may be). " +
                   "I have never been killed by a head shot while playing the game with a "
                   "'normal' mech. " +
                   "This attribute allows you to toughen your mech by adding as much head "
                   "armor as you could possibly ever need. " +
                   "This armor does show up as weight inside MechWarrior. " +
                   "The maximum value for this attribute is 255.",
               26);
}

// The 300 is written out in the text, not taken from the attribute limits, so a new limit has to
// be changed here by hand too. It is more than a byte holds: the file keeps the weight in two
// bytes, low one first, 300 being 44 + 1 * 256.
void ShowHelpMaxWeight() {
  ShowHelpPage(23, "Tonnager Help System - Max Weight",
               std::string("This attribute controls the maximum allowable weight of your mech. ") +
                   "The maximum value of this attribute is 300. " +
                   "This value is used by the mech editor inside of MechWarrior to decide if "
                   "your mech is too heavy for the chassis type. " +
                   "You can put a lot of mech into 300 tons.",
               20);
}

// The 30 is only advice, and nothing here enforces it; speed too is one byte in the file, which is
// why 255 is the extreme the text offers.
void ShowHelpSpeed() {
  ShowHelpPage(31, "Tonnager Help System - Speed",
               std::string("This attribute sets the speed range of your mech. ") +
                   "The maximum recommended speed is 30. " +
                   "You should try speed 255 just once, but don't come crying to me when your "
                   "mech smacks into a mountain at 6000 kph and explodes. " +
                   "I find a speed of 15 good for a 300 ton mech. " +
                   "This allows a top speed over 200 kph and allows a good mid range speed for "
                   "battles. " +
                   "Any time you alter a mech inside of MechWarrior (Adding weapons, armor, "
                   "etc.) you will need to run this program and reset your mechs speed.",
               28);
}

// The tallest of the pages, at 34 rows, to make room for the longest text.
void ShowHelpJumpCapacity() {
  ShowHelpPage(34, "Tonnager Help System - Jump Capacity",
               std::string("This attribute sets the jump capacity of your mech. ") +
                   "Do not add any jump jets inside of MechWarrior, just add jump capacity in "
                   "this program. " +
                   "Your mech will grow a single, 2 ton jump jet that will have an enormous "
                   "capacity, but will not use up any internal space. " +
                   "I have no idea how or why this works. " +
                   "A jump capacity of 20 is recommended for a 300 ton mech. " +
                   "Setting this value too high will cause an instantaneous thermal overload "
                   "and will result in the immediate destruction of your mech. " +
                   "It's great fun at parties, but of little use on the battlefield.",
               31);
}

// Two screens in one window; the second shows the editor's indicator arrow
// in the gap its text leaves for it.
void ShowHelpKeyboard() {
  const std::string title = "Tonnager Help System - Keyboard Commands";
  // Opened here and not through ShowHelpPage, which closes its window after a single OK; this one
  // has to stay open across both screens.
  OpenCentredWindow(HelpPageWidth, 29);
  PrintHelpTitle(title);
  PrintWrapped(5, std::string("Tonnager can be used without ever touching the keyboard. ") +
                      "For those users without a mouse, a simple keyboard interface has been "
                      "provided.");
  // Row 14 is fixed and does not follow from where the first paragraph ends. That one has 136
  // characters, at least three lines of a 50-column page from row 5 on; if it grew to reach row
  // 14, the two would overlap.
  PrintWrapped(14, std::string("On most of the command buttons there are brackets that appear "
                               "around one of the letters in the button text. ") +
                       "Pressing the letter key has the same effect as using the mouse to click "
                       "on the button.");
  WaitOkButton(26);

  // Without this, leftovers of the first screen, such as its paragraph at row 14, could show
  // around the new text. The title goes with the rest, so it is printed again.
  ClearWindowInterior();
  PrintHelpTitle(title);
  // The two blanks between the brackets are kept for the arrow. Any change to the words before
  // them moves the gap, and the column offset below must then change with it.
  PrintWrapped(5, std::string("The keyboard interface indicator arrow (  ) shows you which mech "
                              "attribute you can currently edit using the keyboard. ") +
                      "The up and down cursor keys are used to move the indicator arrow to the "
                      "other attributes. " +
                      "The left and right cursor keys can be used to decrease or increase the "
                      "indicated attribute. " +
                      "Holding the [Control] key while pressing the left or right cursor keys "
                      "will cause the attribute to change by an increment (or decrement) of 5.");
  SetColour(3);
  // Puts the arrow on the first text line, the 5 matching the row given to PrintWrapped. The words
  // up to and including the opening bracket take 40 characters, so the gap is characters 41 and
  // 42, just wide enough for the arrow. It must come after the text, whose blanks would otherwise
  // overwrite it, and while the help window is still the current one.
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 5),
             static_cast<int16_t>(CurrentWindow.InnerColumn + 41));
  PrintText("->", true);
  WaitOkButton(26);
  CloseWindow();
}

void ShowHelpGettingStarted() {
  ShowHelpPage(28, "Tonnager Help System - Getting Started",
               std::string("Tonnager allows you to edit the MechWarrior user variant files to "
                           "create otherwise impossibly powerful mechs. ") +
                   "If you have not yet created any user variants within MechWarrior, you "
                   "should exit this program and create some now. " +
                   "The first step in using this program is to load in the user variant of "
                   "your choice. " +
                   "Please refer to the program documentation for a tutorial on using this "
                   "software to create the mech of your dreams.",
               25);
}

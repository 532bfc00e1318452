// A keyboard and a pointer for a Wayland compositor that has no input
// devices (a headless one), made through its virtual keyboard and virtual
// pointer protocols, for the window's test. They stay while it reads
// commands, one a line from standard input, as a desktop's devices stay:
// a keyboard that came and went with every key would come to clients
// before its keymap, which SDL 2.26 does not survive.
//   move X Y        the pointer to X,Y of the output layout, in its units
//   click           the left button pressed and let go
//   key NAME[+NAME] keys pressed in turn and let go in reverse: keysym
//                   names of a US layout (space, l, Return, F11), ctrl, alt
// Each is answered "done" once the compositor has taken it.
//
//   window_input WIDTH HEIGHT   (of the output layout)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The protocols' interfaces, as their descriptions have them (requests
// only: none of them has events).
extern const wl_interface keyboardInterface;
extern const wl_interface pointerInterface;

const wl_interface* keyboardTypes[] = {&wl_seat_interface, &keyboardInterface};
const wl_message keyboardManagerRequests[] = {{"create_virtual_keyboard", "on", keyboardTypes}};
const wl_interface keyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1, keyboardManagerRequests, 0,
                                               nullptr};
const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message keyboardRequests[] = {
    {"keymap", "uhu", noTypes},
    {"key", "uuu", noTypes},
    {"modifiers", "uuuu", noTypes},
    {"destroy", "", nullptr},
};
const wl_interface keyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, keyboardRequests, 0, nullptr};

const wl_interface* pointerTypes[] = {&wl_seat_interface, &pointerInterface};
const wl_message pointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", pointerTypes},
    {"destroy", "", nullptr},
};
const wl_interface pointerManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, pointerManagerRequests, 0,
                                              nullptr};
const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},
    {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},
    {"axis", "uuf", noTypes},
    {"frame", "", nullptr},
};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 5, pointerRequests, 0, nullptr};

enum KeyboardRequest : uint32_t { Keymap = 0, Key = 1, Modifiers = 2 };
enum PointerRequest : uint32_t { MotionAbsolute = 1, Button = 2, Frame = 4 };
constexpr uint32_t LeftButton = 0x110;  // BTN_LEFT
constexpr uint32_t EvdevOffset = 8;     // xkb keycodes are evdev's plus 8

wl_proxy* keyboardManager = nullptr;
wl_proxy* pointerManager = nullptr;
wl_seat* seat = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, keyboardManagerInterface.name) == 0)
    keyboardManager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &keyboardManagerInterface, 1));
  if (std::strcmp(interface, pointerManagerInterface.name) == 0)
    pointerManager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &pointerManagerInterface, 1));
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr)
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{OnGlobal, OnGlobalRemoved};

uint32_t eventTime = 0;

void Send(wl_proxy* proxy, uint32_t opcode, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
          uint32_t e = 0) {
  wl_proxy_marshal_flags(proxy, opcode, nullptr, 1, 0, a, b, c, d, e);
}

// A US layout, given to the compositor, and its state for the modifiers.
struct Layout {
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
};

bool SendKeymap(wl_proxy* keyboard, Layout& layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  layout.keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (layout.keymap == nullptr) return false;
  layout.state = xkb_state_new(layout.keymap);
  char* text = xkb_keymap_get_as_string(layout.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("window-input-keymap", MFD_CLOEXEC);
  const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
  std::free(text);
  if (!written) return false;
  wl_proxy_marshal_flags(keyboard, Keymap, nullptr, 1, 0, XKB_KEYMAP_FORMAT_TEXT_V1, fd, static_cast<uint32_t>(size));
  close(fd);
  return true;
}

// The key of the layout whose first level gives the keysym; 0 for none.
xkb_keycode_t KeyFor(const Layout& layout, const std::string& name) {
  const std::string keysymName = name == "ctrl" ? "Control_L" : name == "alt" ? "Alt_L" : name;
  const xkb_keysym_t wanted = xkb_keysym_from_name(keysymName.c_str(), XKB_KEYSYM_NO_FLAGS);
  for (xkb_keycode_t key = xkb_keymap_min_keycode(layout.keymap); key <= xkb_keymap_max_keycode(layout.keymap); ++key) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(layout.keymap, key, 0, 0, &syms) > 0 && syms[0] == wanted) return key;
  }
  return 0;
}

void PressOrRelease(wl_proxy* keyboard, Layout& layout, xkb_keycode_t key, bool press) {
  Send(keyboard, Key, eventTime += 10, key - EvdevOffset, press ? 1 : 0);
  xkb_state_update_key(layout.state, key, press ? XKB_KEY_DOWN : XKB_KEY_UP);
  Send(keyboard, Modifiers, xkb_state_serialize_mods(layout.state, XKB_STATE_MODS_DEPRESSED),
       xkb_state_serialize_mods(layout.state, XKB_STATE_MODS_LATCHED),
       xkb_state_serialize_mods(layout.state, XKB_STATE_MODS_LOCKED),
       xkb_state_serialize_layout(layout.state, XKB_STATE_LAYOUT_EFFECTIVE));
}

bool TypeKeys(wl_proxy* keyboard, Layout& layout, const std::string& combination) {
  std::vector<xkb_keycode_t> keys;
  std::istringstream names(combination);
  for (std::string name; std::getline(names, name, '+');) {
    keys.push_back(KeyFor(layout, name));
    if (keys.back() == 0) return false;
  }
  for (const xkb_keycode_t key : keys) PressOrRelease(keyboard, layout, key, true);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) PressOrRelease(keyboard, layout, *key, false);
  return true;
}

int Fail(const char* message) {
  std::fprintf(stderr, "window_input: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_input WIDTH HEIGHT\n");
    return 2;
  }
  const uint32_t width = static_cast<uint32_t>(std::stoul(argv[1]));
  const uint32_t height = static_cast<uint32_t>(std::stoul(argv[2]));
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Fail("no Wayland display");
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, nullptr);
  wl_display_roundtrip(display);
  if (keyboardManager == nullptr || pointerManager == nullptr || seat == nullptr)
    return Fail("the compositor has no virtual keyboards or pointers");
  wl_proxy* keyboard = wl_proxy_marshal_flags(keyboardManager, 0, &keyboardInterface, 1, 0, seat, nullptr);
  wl_proxy* pointer = wl_proxy_marshal_flags(pointerManager, 0, &pointerInterface, 1, 0, seat, nullptr);
  Layout layout;
  if (!SendKeymap(keyboard, layout)) return Fail("no US keymap");
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command, argument;
    words >> command;
    if (command == "move") {
      uint32_t x = 0, y = 0;
      words >> x >> y;
      Send(pointer, MotionAbsolute, eventTime += 10, x, y, width, height);
      Send(pointer, Frame);
    } else if (command == "click") {
      for (const uint32_t state : {1u, 0u}) {
        Send(pointer, Button, eventTime += 10, LeftButton, state);
        Send(pointer, Frame);
      }
    } else if (command == "key" && words >> argument && !TypeKeys(keyboard, layout, argument)) {
      std::cout << "no key " << argument << std::endl;
      continue;
    }
    if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
    std::cout << "done" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}

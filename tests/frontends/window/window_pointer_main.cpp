// A pointer for a Wayland compositor that has no input devices (a headless
// one), made through its virtual pointer protocol, for the window's test.
// It stays while it reads commands, one a line from standard input, so
// that the seat keeps a pointer for the clients to have seen:
//   move X Y   the pointer to X,Y of the output layout, in its units
//   click      the left button pressed and let go
// Each is answered "done" once the compositor has taken it.
//
//   window_pointer WIDTH HEIGHT   (of the output layout)
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The protocol's two interfaces, as its XML describes them (requests only:
// neither has events).
extern const wl_interface pointerInterface;

const wl_interface* createTypes[] = {&wl_seat_interface, &pointerInterface};
const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", nullptr},
};
const wl_interface managerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};

const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},
    {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},
    {"axis", "uuf", noTypes},
    {"frame", "", nullptr},
};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 5, pointerRequests, 0, nullptr};

enum PointerRequest : uint32_t { MotionAbsolute = 1, Button = 2, Frame = 4 };
constexpr uint32_t LeftButton = 0x110;  // BTN_LEFT

wl_proxy* manager = nullptr;
wl_seat* seat = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, managerInterface.name) == 0)
    manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr)
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{OnGlobal, OnGlobalRemoved};

uint32_t eventTime = 0;

void Send(wl_proxy* pointer, uint32_t opcode, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
          uint32_t e = 0) {
  wl_proxy_marshal_flags(pointer, opcode, nullptr, 1, 0, a, b, c, d, e);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_pointer WIDTH HEIGHT\n");
    return 2;
  }
  const uint32_t width = static_cast<uint32_t>(std::stoul(argv[1]));
  const uint32_t height = static_cast<uint32_t>(std::stoul(argv[2]));
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_pointer: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, nullptr);
  wl_display_roundtrip(display);
  if (manager == nullptr) {
    std::fprintf(stderr, "window_pointer: the compositor has no virtual pointers\n");
    return 1;
  }
  wl_proxy* pointer =
      wl_proxy_marshal_flags(manager, 0, &pointerInterface, 1, 0, seat, nullptr);
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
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
    }
    if (wl_display_roundtrip(display) < 0) return 1;
    std::cout << "done" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}

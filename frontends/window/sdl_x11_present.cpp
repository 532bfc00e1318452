// Under X11, the window's own present: its pixels in a shared-memory image
// on a display connection of its own, put into the SDL window without
// waiting for the server. SDL's window surface ends every present with a
// round trip, a second wake-up at every clock tick for a program that
// waits; here the server's note that it has taken the image (a completion
// event) is only read at the next present, on a connection that the rests
// do not wait on, spoken to through XCB, which sends without reading.
// Where the display cannot share memory with the program (a remote one, no
// MIT-SHM, a visual without channel masks), SDL's surface is used instead.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "frontends/window/window.h"

namespace pc::sdl {

namespace {

struct OwnPresent {
  bool tried = false, failed = false;
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  const xcb_visualtype_t* visual = nullptr;
  uint8_t depth = 0, bitsPerPixel = 0, scanlinePad = 0;
  uint8_t completionType = 0;
  xcb_shm_seg_t segment = 0;
  void* pixels = nullptr;  // the segment, attached here and by the server
  int width = 0, height = 0;
  SDL_Surface* surface = nullptr;  // over the pixels
  bool putPending = false;         // its completion not read yet
};

OwnPresent own;

// The image may be written again once the server has taken the last put:
// by the next present its note has long come. A put into a window that is
// gone brings an error instead, and a lost connection nothing: at worst a
// second's wait.
void AwaitPut() {
  constexpr int WaitMs = 50, Waits = 20;
  for (int i = 0; own.putPending && i < Waits && !xcb_connection_has_error(own.connection); ++i) {
    while (own.putPending) {
      xcb_generic_event_t* event = xcb_poll_for_event(own.connection);
      if (event == nullptr) break;
      const uint8_t type = event->response_type & 0x7F;
      std::free(event);
      if (type == own.completionType || type == 0) own.putPending = false;
    }
    if (!own.putPending) return;
    pollfd connection{xcb_get_file_descriptor(own.connection), POLLIN, 0};
    ::poll(&connection, 1, WaitMs);
  }
  own.putPending = false;
}

void FreeImage() {
  if (own.pixels == nullptr) return;
  AwaitPut();
  SDL_FreeSurface(own.surface);
  own.surface = nullptr;
  xcb_shm_detach(own.connection, own.segment);
  shmdt(own.pixels);
  own.pixels = nullptr;
}

// A shared image of the window's size, and a surface over it in the
// visual's pixel format.
bool MakeImage(int width, int height) {
  FreeImage();
  const int pad = own.scanlinePad;
  const int pitch = (width * own.bitsPerPixel + pad - 1) / pad * pad / 8;
  const int shmid = shmget(IPC_PRIVATE, static_cast<size_t>(pitch) * height, IPC_CREAT | 0600);
  if (shmid < 0) return false;
  void* pixels = shmat(shmid, nullptr, 0);
  if (pixels == reinterpret_cast<void*>(-1)) {
    shmctl(shmid, IPC_RMID, nullptr);
    return false;
  }
  own.segment = xcb_generate_id(own.connection);
  xcb_generic_error_t* error =
      xcb_request_check(own.connection, xcb_shm_attach_checked(own.connection, own.segment, shmid, 0));
  shmctl(shmid, IPC_RMID, nullptr);  // gone once both sides have let go of it
  if (error != nullptr) {
    std::free(error);
    shmdt(pixels);
    return false;
  }
  own.pixels = pixels;
  own.width = width;
  own.height = height;
  const uint32_t format = SDL_MasksToPixelFormatEnum(own.bitsPerPixel, own.visual->red_mask,
                                                     own.visual->green_mask, own.visual->blue_mask, 0);
  if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
  own.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, own.bitsPerPixel, pitch, format);
  return own.surface != nullptr;
}

// The visual of the window, with its depth, and how images of that depth
// are laid out.
bool FindVisual(xcb_visualid_t id) {
  const xcb_setup_t* setup = xcb_get_setup(own.connection);
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id != id) continue;
        own.visual = visual.data;
        own.depth = depth.data->depth;
      }
    }
  }
  for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth != own.depth) continue;
    own.bitsPerPixel = format.data->bits_per_pixel;
    own.scanlinePad = format.data->scanline_pad;
  }
  // Pixels by their channel masks, as SDL's own surface takes them.
  return own.visual != nullptr && own.bitsPerPixel != 0 && own.scanlinePad != 0 &&
         (own.visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR || own.visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
}

bool Connect(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* sdlDisplay = info.info.x11.display;
  own.window = static_cast<xcb_window_t>(info.info.x11.window);
  own.connection = xcb_connect(DisplayString(sdlDisplay), nullptr);
  if (xcb_connection_has_error(own.connection)) return false;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(own.connection, &xcb_shm_id);
  if (shm == nullptr || !shm->present) return false;
  own.completionType = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
  XSync(sdlDisplay, False);  // the window exists on the server for this connection too
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      own.connection, xcb_get_window_attributes(own.connection, own.window), nullptr);
  if (attributes == nullptr) return false;
  const bool found = FindVisual(attributes->visual);
  std::free(attributes);
  if (!found) return false;
  own.gc = xcb_generate_id(own.connection);
  return xcb_request_check(own.connection, xcb_create_gc_checked(own.connection, own.gc, own.window, 0, nullptr)) ==
         nullptr;
}

void GiveUp() {
  FreeImage();
  if (own.connection != nullptr) xcb_disconnect(own.connection);
  own.connection = nullptr;
  own.failed = true;
}

}  // namespace

SDL_Surface* X11PresentSurface(SDL_Window* window) {
  if (own.failed) return nullptr;
  if (!own.tried) {
    own.tried = true;
    if (!Connect(window)) {
      GiveUp();
      return nullptr;
    }
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (own.pixels == nullptr || own.width != width || own.height != height) {
    if (!MakeImage(width, height)) {
      GiveUp();
      return nullptr;
    }
  }
  AwaitPut();
  return own.surface;
}

void X11PutRects(const std::vector<SDL_Rect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const SDL_Rect& r = rects[i];
    const auto x = static_cast<int16_t>(r.x), y = static_cast<int16_t>(r.y);
    const bool last = i + 1 == rects.size();
    xcb_shm_put_image(own.connection, own.window, own.gc, static_cast<uint16_t>(own.width),
                      static_cast<uint16_t>(own.height), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                      static_cast<uint16_t>(r.w), static_cast<uint16_t>(r.h), x, y, own.depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, own.segment, 0);
  }
  if (!rects.empty()) own.putPending = true;
  xcb_flush(own.connection);
}

}  // namespace pc::sdl

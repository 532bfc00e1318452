// Under X11, the window's own present: its pixels in a shared-memory image
// on a display connection of its own, put into the SDL window without
// waiting for the server. SDL's window surface ends every present with a
// round trip, a second wake-up at every clock tick for a program that
// waits; here the server's note that it has taken the image (a completion
// event) is only read at the next present, on a connection that the rests
// do not wait on, spoken to through XCB, which sends without reading.
// Where the display cannot share memory with the program (a remote one, no
// MIT-SHM, a visual without channel masks), SDL's surface is used instead.
//
// Smooth scaling is left to a display that draws with graphics hardware
// (one that offers DRI3) and has RENDER: the program puts the screen's
// changed pixels at their own size into a pixmap, and the display enlarges
// them by the whole factors into a second pixmap and samples that linearly
// into the window, as the program's own smooth scaling does. A display
// that draws in software (Xvfb, a VNC server) would spend more on that
// than the program does, and the program scales. TONNAGER_SMOOTH_SCALING
// set to `display` or `program` chooses regardless, for tests and benches.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

// Memory shared with the display, and a surface over it.
struct SharedImage {
  xcb_shm_seg_t segment = 0;
  void* pixels = nullptr;  // the segment, attached here and by the server
  int width = 0, height = 0;
  SDL_Surface* surface = nullptr;  // over the pixels
};

// What the display keeps for scaling: the screen at its own size, the
// screen enlarged by the whole factors, each a pixmap with a picture on
// it, and the window's picture.
struct DisplayScaling {
  bool tried = false, failed = false;
  xcb_render_pictformat_t format = 0;
  xcb_pixmap_t screen = 0, enlarged = 0;
  xcb_render_picture_t screenPicture = 0, enlargedPicture = 0, windowPicture = 0;
  int factorX = 0, factorY = 0;    // of the enlarged pixmap
  int imageWidth = 0, imageHeight = 0;  // the window's image its transform is for
  SharedImage image;               // the screen's pixels
  std::vector<xcb_rectangle_t> enlargedClip, windowClip;  // of the present being sent
};

struct X11Own {
  bool tried = false, failed = false;
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  const xcb_visualtype_t* visual = nullptr;
  uint8_t depth = 0, bitsPerPixel = 0, scanlinePad = 0;
  uint8_t completionType = 0;
  SharedImage image;               // the window's pixels
  bool putPending = false;         // its completion not read yet
  DisplayScaling scaling;
};

X11Own own;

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

void FreeImage(SharedImage& image) {
  if (image.pixels == nullptr) return;
  AwaitPut();
  SDL_FreeSurface(image.surface);
  image.surface = nullptr;
  xcb_shm_detach(own.connection, image.segment);
  shmdt(image.pixels);
  image.pixels = nullptr;
}

// A shared image of the given size, and a surface over it in the visual's
// pixel format.
bool MakeImage(SharedImage& image, int width, int height) {
  FreeImage(image);
  const int pad = own.scanlinePad;
  const int pitch = (width * own.bitsPerPixel + pad - 1) / pad * pad / 8;
  const int shmid = shmget(IPC_PRIVATE, static_cast<size_t>(pitch) * height, IPC_CREAT | 0600);
  if (shmid < 0) return false;
  void* pixels = shmat(shmid, nullptr, 0);
  if (pixels == reinterpret_cast<void*>(-1)) {
    shmctl(shmid, IPC_RMID, nullptr);
    return false;
  }
  image.segment = xcb_generate_id(own.connection);
  xcb_generic_error_t* error =
      xcb_request_check(own.connection, xcb_shm_attach_checked(own.connection, image.segment, shmid, 0));
  shmctl(shmid, IPC_RMID, nullptr);  // gone once both sides have let go of it
  if (error != nullptr) {
    std::free(error);
    shmdt(pixels);
    return false;
  }
  image.pixels = pixels;
  image.width = width;
  image.height = height;
  const uint32_t format = SDL_MasksToPixelFormatEnum(own.bitsPerPixel, own.visual->red_mask,
                                                     own.visual->green_mask, own.visual->blue_mask, 0);
  if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
  image.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, own.bitsPerPixel, pitch, format);
  return image.surface != nullptr;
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

bool Succeeded(xcb_void_cookie_t request) {
  xcb_generic_error_t* error = xcb_request_check(own.connection, request);
  std::free(error);
  return error == nullptr;
}

// The RENDER picture format of the window's visual; 0 when the display has
// no RENDER that can transform and filter pictures.
xcb_render_pictformat_t WindowPictureFormat() {
  const xcb_query_extension_reply_t* render = xcb_get_extension_data(own.connection, &xcb_render_id);
  if (render == nullptr || !render->present) return 0;
  xcb_render_query_version_reply_t* version =
      xcb_render_query_version_reply(own.connection, xcb_render_query_version(own.connection, 0, 11), nullptr);
  if (version == nullptr) return 0;
  const bool transforms = version->major_version > 0 || version->minor_version >= 6;
  std::free(version);
  if (!transforms) return 0;
  xcb_render_query_pict_formats_reply_t* formats =
      xcb_render_query_pict_formats_reply(own.connection, xcb_render_query_pict_formats(own.connection), nullptr);
  if (formats == nullptr) return 0;
  xcb_render_pictformat_t found = 0;
  for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats); screen.rem;
       xcb_render_pictscreen_next(&screen))
    for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem; xcb_render_pictdepth_next(&depth))
      for (auto visual = xcb_render_pictdepth_visuals_iterator(depth.data); visual.rem;
           xcb_render_pictvisual_next(&visual))
        if (visual.data->visual == own.visual->visual_id) found = visual.data->format;
  std::free(formats);
  return found;
}

void SetFilter(xcb_render_picture_t picture, const char* name) {
  xcb_render_set_picture_filter(own.connection, picture, static_cast<uint16_t>(std::strlen(name)), name, 0, nullptr);
}

// Destination pixel x samples the picture at x * from / to.
void SetScale(xcb_render_picture_t picture, double fromX, double toX, double fromY, double toY) {
  const auto fixed = [](double value) { return static_cast<xcb_render_fixed_t>(std::lround(value * 65536)); };
  const xcb_render_transform_t transform{fixed(fromX / toX), 0, 0, 0, fixed(fromY / toY), 0, 0, 0, fixed(1)};
  xcb_render_set_picture_transform(own.connection, picture, transform);
}

// A pixmap of the window's depth with a picture on it.
bool MakePicture(int width, int height, uint32_t repeat, xcb_pixmap_t& pixmap, xcb_render_picture_t& picture) {
  pixmap = xcb_generate_id(own.connection);
  if (!Succeeded(xcb_create_pixmap_checked(own.connection, own.depth, pixmap, own.window,
                                           static_cast<uint16_t>(width), static_cast<uint16_t>(height)))) {
    pixmap = 0;
    return false;
  }
  picture = xcb_generate_id(own.connection);
  if (!Succeeded(xcb_render_create_picture_checked(own.connection, picture, pixmap, own.scaling.format,
                                                   XCB_RENDER_CP_REPEAT, &repeat))) {
    picture = 0;
    return false;
  }
  return true;
}

void FreePicture(xcb_pixmap_t& pixmap, xcb_render_picture_t& picture) {
  if (picture != 0) xcb_render_free_picture(own.connection, picture);
  if (pixmap != 0) xcb_free_pixmap(own.connection, pixmap);
  pixmap = 0;
  picture = 0;
}

bool DisplayHasExtension(const char* name) {
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      own.connection, xcb_query_extension(own.connection, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const bool present = reply != nullptr && reply->present;
  std::free(reply);
  return present;
}

bool DisplayShouldScale() {
  const char* choice = std::getenv("TONNAGER_SMOOTH_SCALING");
  if (choice != nullptr && std::strcmp(choice, "display") == 0) return true;
  if (choice != nullptr && std::strcmp(choice, "program") == 0) return false;
  return DisplayHasExtension("DRI3");
}

bool SetUpDisplayScaling() {
  DisplayScaling& scaling = own.scaling;
  if (!DisplayShouldScale()) return false;
  scaling.format = WindowPictureFormat();
  if (scaling.format == 0) return false;
  if (!MakePicture(ScreenWidth, ScreenHeight, XCB_RENDER_REPEAT_PAD, scaling.screen, scaling.screenPicture)) return false;
  SetFilter(scaling.screenPicture, "nearest");
  scaling.windowPicture = xcb_generate_id(own.connection);
  if (!Succeeded(xcb_render_create_picture_checked(own.connection, scaling.windowPicture, own.window, scaling.format, 0,
                                                   nullptr))) {
    scaling.windowPicture = 0;
    return false;
  }
  return MakeImage(scaling.image, ScreenWidth, ScreenHeight);
}

void DropDisplayScaling() {
  DisplayScaling& scaling = own.scaling;
  FreeImage(scaling.image);
  if (own.connection != nullptr) {
    FreePicture(scaling.screen, scaling.screenPicture);
    FreePicture(scaling.enlarged, scaling.enlargedPicture);
    if (scaling.windowPicture != 0) xcb_render_free_picture(own.connection, scaling.windowPicture);
  }
  scaling.windowPicture = 0;
  scaling.failed = true;
}

void GiveUp() {
  FreeImage(own.image);
  DropDisplayScaling();
  if (own.connection != nullptr) xcb_disconnect(own.connection);
  own.connection = nullptr;
  own.failed = true;
}

bool Connected(SDL_Window* window) {
  return ReadyOnce(own.tried, own.failed, [&] { return Connect(window); }, GiveUp);
}

// The whole factors the screen is enlarged by before it is sampled into
// the window's image, as the program's own smooth scaling takes them.
int Factor(int image, int screen) { return std::max(1, (image + screen - 1) / screen); }

// The enlarged pixmap and both transforms for the window's image; false
// when the display could not make the pixmap. Gives whether all of the
// window must be drawn again.
bool FollowImage(const Layout& layout, bool& whole) {
  DisplayScaling& scaling = own.scaling;
  const int factorX = Factor(layout.width, ScreenWidth), factorY = Factor(layout.height, ScreenHeight);
  if (factorX != scaling.factorX || factorY != scaling.factorY) {
    FreePicture(scaling.enlarged, scaling.enlargedPicture);
    scaling.factorX = scaling.factorY = 0;
    if (!MakePicture(ScreenWidth * factorX, ScreenHeight * factorY, XCB_RENDER_REPEAT_PAD, scaling.enlarged,
                     scaling.enlargedPicture))
      return false;
    SetFilter(scaling.enlargedPicture, "bilinear");
    SetScale(scaling.screenPicture, 1, factorX, 1, factorY);
    scaling.factorX = factorX;
    scaling.factorY = factorY;
    scaling.imageWidth = 0;
  }
  if (layout.width != scaling.imageWidth || layout.height != scaling.imageHeight) {
    SetScale(scaling.enlargedPicture, ScreenWidth * factorX, layout.width, ScreenHeight * factorY, layout.height);
    scaling.imageWidth = layout.width;
    scaling.imageHeight = layout.height;
    whole = true;
  }
  return true;
}

void Composite(xcb_render_picture_t from, xcb_render_picture_t to, int x, int y, int toX, int toY, int width,
               int height) {
  xcb_render_composite(own.connection, XCB_RENDER_PICT_OP_SRC, from, XCB_NONE, to, static_cast<int16_t>(x),
                       static_cast<int16_t>(y), 0, 0, static_cast<int16_t>(toX), static_cast<int16_t>(toY),
                       static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}

void FillBars(const Layout& layout) {
  const xcb_render_color_t black{0, 0, 0, 0xFFFF};
  const auto w = static_cast<uint16_t>(layout.surfaceWidth), h = static_cast<uint16_t>(layout.surfaceHeight);
  const auto left = static_cast<int16_t>(layout.left), top = static_cast<int16_t>(layout.top);
  const auto right = static_cast<int16_t>(layout.left + layout.width);
  const auto bottom = static_cast<int16_t>(layout.top + layout.height);
  const xcb_rectangle_t bars[] = {
      {0, 0, w, static_cast<uint16_t>(top)},
      {0, bottom, w, static_cast<uint16_t>(h - bottom)},
      {0, top, static_cast<uint16_t>(left), static_cast<uint16_t>(layout.height)},
      {right, top, static_cast<uint16_t>(w - right), static_cast<uint16_t>(layout.height)},
  };
  xcb_render_fill_rectangles(own.connection, XCB_RENDER_PICT_OP_SRC, own.scaling.windowPicture, black, 4, bars);
}

// The window's image pixels whose samples take part of screen rectangle
// `area`, and one more round them.
xcb_rectangle_t WindowRectangle(const Layout& layout, const SDL_Rect& area) {
  const int c1 = std::max(layout.firstColumn[area.x] - 1, 0);
  const int c2 = std::min(layout.lastColumn[area.x + area.w - 1] + 1, layout.width - 1);
  const int r1 = std::max(layout.firstRow[area.y] - 1, 0);
  const int r2 = std::min(layout.lastRow[area.y + area.h - 1] + 1, layout.height - 1);
  if (c1 > c2 || r1 > r2) return xcb_rectangle_t{};
  return xcb_rectangle_t{static_cast<int16_t>(layout.left + c1), static_cast<int16_t>(layout.top + r1),
                         static_cast<uint16_t>(c2 - c1 + 1), static_cast<uint16_t>(r2 - r1 + 1)};
}

SDL_Rect Bounds(const std::vector<xcb_rectangle_t>& rects) {
  int x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
  for (const xcb_rectangle_t& r : rects) {
    x1 = std::min<int>(x1, r.x), y1 = std::min<int>(y1, r.y);
    x2 = std::max(x2, r.x + r.width), y2 = std::max(y2, r.y + r.height);
  }
  return rects.empty() ? SDL_Rect{} : SDL_Rect{x1, y1, x2 - x1, y2 - y1};
}

// Each request costs the display more than the pixels of a small one: one
// put of the rectangle round the changes, and one composite a step,
// clipped to the changed rectangles.
void ClippedComposite(xcb_render_picture_t from, xcb_render_picture_t to, const std::vector<xcb_rectangle_t>& clip,
                      int fromX, int fromY) {
  const SDL_Rect bounds = Bounds(clip);
  if (bounds.w <= 0) return;
  xcb_render_set_picture_clip_rectangles(own.connection, to, 0, 0, static_cast<uint32_t>(clip.size()), clip.data());
  Composite(from, to, bounds.x - fromX, bounds.y - fromY, bounds.x, bounds.y, bounds.w, bounds.h);
}

void Unclip(xcb_render_picture_t picture) {
  const uint32_t none = XCB_NONE;
  xcb_render_change_picture(own.connection, picture, XCB_RENDER_CP_CLIP_MASK, &none);
}

void PutScreen(const SDL_Rect& area) {
  const auto x = static_cast<int16_t>(area.x), y = static_cast<int16_t>(area.y);
  xcb_shm_put_image(own.connection, own.scaling.screen, own.gc, ScreenWidth, ScreenHeight, static_cast<uint16_t>(x),
                    static_cast<uint16_t>(y), static_cast<uint16_t>(area.w), static_cast<uint16_t>(area.h), x, y,
                    own.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, own.scaling.image.segment, 0);
  own.putPending = true;
}

class X11Present final : public OwnPresent {
 public:
  SDL_Surface* Surface(SDL_Window* window, bool& tryLater) override;
  void PutRects(const std::vector<SDL_Rect>& rects) override;
};

class X11DisplayScaling final : public DisplayScaledPresent {
 public:
  SDL_Surface* Surface(SDL_Window* window) override;
  bool ScaleRects(const std::vector<SDL_Rect>& rects, const Layout& layout) override;
};

}  // namespace

SDL_Surface* X11Present::Surface(SDL_Window* window, bool& tryLater) {
  tryLater = false;
  if (!Connected(window)) return nullptr;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SharedImage& image = own.image;
  if (image.pixels == nullptr || image.width != width || image.height != height) {
    if (!MakeImage(image, width, height)) {
      GiveUp();
      return nullptr;
    }
  }
  AwaitPut();
  return image.surface;
}

void X11Present::PutRects(const std::vector<SDL_Rect>& rects) {
  const SharedImage& image = own.image;
  for (size_t i = 0; i < rects.size(); ++i) {
    const SDL_Rect& r = rects[i];
    const auto x = static_cast<int16_t>(r.x), y = static_cast<int16_t>(r.y);
    const bool last = i + 1 == rects.size();
    xcb_shm_put_image(own.connection, own.window, own.gc, static_cast<uint16_t>(image.width),
                      static_cast<uint16_t>(image.height), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                      static_cast<uint16_t>(r.w), static_cast<uint16_t>(r.h), x, y, own.depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, image.segment, 0);
  }
  if (!rects.empty()) own.putPending = true;
  xcb_flush(own.connection);
}

SDL_Surface* X11DisplayScaling::Surface(SDL_Window* window) {
  if (!Connected(window) || own.scaling.failed) return nullptr;
  if (!own.scaling.tried) {
    own.scaling.tried = true;
    if (!SetUpDisplayScaling()) {
      DropDisplayScaling();
      return nullptr;
    }
  }
  AwaitPut();
  return own.scaling.image.surface;
}

bool X11DisplayScaling::ScaleRects(const std::vector<SDL_Rect>& rects, const Layout& layout) {
  DisplayScaling& scaling = own.scaling;
  bool whole = std::any_of(rects.begin(), rects.end(),
                           [](const SDL_Rect& r) { return r.w >= ScreenWidth && r.h >= ScreenHeight; });
  if (!FollowImage(layout, whole)) {
    DropDisplayScaling();
    return false;
  }
  const int fx = scaling.factorX, fy = scaling.factorY;
  if (whole) {
    PutScreen(SDL_Rect{0, 0, ScreenWidth, ScreenHeight});
    Unclip(scaling.enlargedPicture);
    Composite(scaling.screenPicture, scaling.enlargedPicture, 0, 0, 0, 0, ScreenWidth * fx, ScreenHeight * fy);
    Unclip(scaling.windowPicture);
    FillBars(layout);
    Composite(scaling.enlargedPicture, scaling.windowPicture, 0, 0, layout.left, layout.top, layout.width,
              layout.height);
  } else if (!rects.empty()) {
    std::vector<xcb_rectangle_t>& enlarged = scaling.enlargedClip;
    std::vector<xcb_rectangle_t>& window = scaling.windowClip;
    enlarged.clear();
    window.clear();
    for (const SDL_Rect& r : rects) {
      enlarged.push_back(xcb_rectangle_t{static_cast<int16_t>(r.x * fx), static_cast<int16_t>(r.y * fy),
                                         static_cast<uint16_t>(r.w * fx), static_cast<uint16_t>(r.h * fy)});
      if (const xcb_rectangle_t w = WindowRectangle(layout, r); w.width > 0) window.push_back(w);
    }
    SDL_Rect changed = Bounds(enlarged);
    PutScreen(SDL_Rect{changed.x / fx, changed.y / fy, changed.w / fx, changed.h / fy});
    ClippedComposite(scaling.screenPicture, scaling.enlargedPicture, enlarged, 0, 0);
    ClippedComposite(scaling.enlargedPicture, scaling.windowPicture, window, layout.left, layout.top);
  }
  xcb_flush(own.connection);
  return true;
}

OwnPresent& X11OwnPresent() {
  static X11Present present;
  return present;
}

DisplayScaledPresent& X11DisplayScaler() {
  static X11DisplayScaling scaling;
  return scaling;
}

}  // namespace frontends::window

// Under X11, the window's own present: its pixels in a shared-memory image
// on a display connection of its own, put into the SDL window without
// waiting for the server. SDL's window surface ends every present with a
// round trip, a second wake-up at every clock tick for a program that
// waits; here the server's note that it has taken the image (a completion
// event) is only read at the next present, on a connection that the rests
// do not wait on. Where the display cannot share memory with the program
// (a remote one, no MIT-SHM, a visual without channel masks), SDL's
// surface is used instead.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "frontends/window/window.h"

namespace pc::sdl {

namespace {

struct OwnPresent {
  bool tried = false, failed = false;
  Display* display = nullptr;  // the present's own connection
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  int completionType = 0;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  SDL_Surface* surface = nullptr;  // over the image's pixels
  bool putPending = false;         // its completion not read yet
};

OwnPresent own;

// Errors of the present's connection while an image is attached: the
// display does not share memory with this program after all.
bool attachFailed = false;
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

int NoteAttachError(Display* display, XErrorEvent* error) {
  if (display == own.display) {
    attachFailed = true;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

Bool IsCompletion(Display*, XEvent* event, XPointer) { return event->type == own.completionType ? True : False; }

// The image may be written again once the server has taken the last put:
// by the next present its note has long come. A put into a window that is
// gone brings an error instead, which the watch of sdl_x11.cpp notes; at
// worst a second's wait.
void AwaitPut() {
  constexpr int WaitMs = 50, Waits = 20;
  for (int i = 0; own.putPending && i < Waits && !X11WindowLost(); ++i) {
    XEvent event;
    if (XCheckIfEvent(own.display, &event, IsCompletion, nullptr)) break;
    pollfd connection{ConnectionNumber(own.display), POLLIN, 0};
    ::poll(&connection, 1, WaitMs);
  }
  own.putPending = false;
}

void FreeImage() {
  if (own.image == nullptr) return;
  AwaitPut();
  SDL_FreeSurface(own.surface);
  own.surface = nullptr;
  if (own.segment.shmaddr != nullptr) {
    XShmDetach(own.display, &own.segment);
    shmdt(own.segment.shmaddr);
  }
  own.image->data = nullptr;  // the segment's, not Xlib's to free
  XDestroyImage(own.image);
  own.image = nullptr;
  own.segment = XShmSegmentInfo{};
}

// A shared image of the window's size, and a surface over it in the
// visual's pixel format.
bool MakeImage(int width, int height) {
  FreeImage();
  own.image = XShmCreateImage(own.display, own.visual, static_cast<unsigned>(own.depth), ZPixmap, nullptr,
                              &own.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (own.image == nullptr) return false;
  own.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(own.image->bytes_per_line) * own.image->height,
                             IPC_CREAT | 0600);
  if (own.segment.shmid < 0) return false;
  own.segment.shmaddr = own.image->data = static_cast<char*>(shmat(own.segment.shmid, nullptr, 0));
  own.segment.readOnly = False;
  if (own.segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(own.segment.shmid, IPC_RMID, nullptr);
    own.segment.shmaddr = own.image->data = nullptr;
    return false;
  }
  attachFailed = false;
  previousHandler = XSetErrorHandler(NoteAttachError);
  XShmAttach(own.display, &own.segment);
  XSync(own.display, False);
  XSetErrorHandler(previousHandler);
  // Gone once both sides have let go of it.
  shmctl(own.segment.shmid, IPC_RMID, nullptr);
  if (attachFailed) return false;
  const uint32_t format = SDL_MasksToPixelFormatEnum(own.image->bits_per_pixel, own.visual->red_mask,
                                                     own.visual->green_mask, own.visual->blue_mask, 0);
  own.surface = SDL_CreateRGBSurfaceWithFormatFrom(own.image->data, width, height, own.image->bits_per_pixel,
                                                   own.image->bytes_per_line, format);
  return own.surface != nullptr && format != SDL_PIXELFORMAT_UNKNOWN;
}

bool Connect(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* sdlDisplay = info.info.x11.display;
  if (!XShmQueryExtension(sdlDisplay)) return false;
  own.window = info.info.x11.window;
  own.display = XOpenDisplay(DisplayString(sdlDisplay));
  if (own.display == nullptr) return false;
  XSync(sdlDisplay, False);  // the window exists on the server for this connection too
  XWindowAttributes attributes;
  // Pixels by their channel masks, as SDL's own surface takes them.
  if (!XGetWindowAttributes(own.display, own.window, &attributes) ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    return false;
  own.visual = attributes.visual;
  own.depth = attributes.depth;
  own.gc = XCreateGC(own.display, own.window, 0, nullptr);
  own.completionType = XShmGetEventBase(own.display) + ShmCompletion;
  return own.gc != nullptr;
}

void GiveUp() {
  FreeImage();
  if (own.display != nullptr) XCloseDisplay(own.display);
  own.display = nullptr;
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
  if (own.image == nullptr || own.image->width != width || own.image->height != height) {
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
    const bool last = i + 1 == rects.size();
    XShmPutImage(own.display, own.window, own.gc, own.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), last ? True : False);
  }
  if (!rects.empty()) own.putPending = true;
  XFlush(own.display);
}

}  // namespace pc::sdl

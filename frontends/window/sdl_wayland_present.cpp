// Under Wayland, the window's own present: SDL's Wayland video has no
// window surface of its own (only one drawn through a renderer), so the
// program's pixels go to the compositor in shared-memory buffers it
// attaches to SDL's surface itself, damaged only where they changed. The
// first frame goes out at once: a Wayland window appears only once it has
// a buffer, and no event comes before that to wait for.
//
// The program draws straight into a buffer in device pixels (the window's
// size times the output's whole scale), one the compositor has let go of,
// through one surface whose pixels move to that buffer. A buffer is given
// back when the compositor no longer reads it, so each keeps the
// rectangles sent since it was last sent itself, copied in from the last
// one sent before the program draws into it.
// The buffers' events come on a queue of their own, read when SDL reads
// the display, so that SDL's own dispatch never sees them.
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

// Rectangles a buffer missed beyond this many are joined.
constexpr size_t MissedMost = 64;
constexpr size_t BuffersMost = 3;

struct Buffer {
  wl_buffer* buffer = nullptr;
  uint8_t* pixels = nullptr;
  size_t bytes = 0;
  bool busy = false;             // the compositor may still read it
  bool missedAll = true;
  std::vector<SDL_Rect> missed;  // drawn since it was last sent
};

struct WaylandOwn {
  bool tried = false, failed = false;
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* displayOnQueue = nullptr;  // a wrapper whose new objects use the queue
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  int width = 0, height = 0, bufferScale = 1;
  SDL_Surface* drawn = nullptr;  // what the program draws into: over `drawing`
  std::array<Buffer, BuffersMost> buffers;
  size_t bufferCount = 0;
  Buffer* drawing = nullptr;     // the buffer of the present being made
  Buffer* sent = nullptr;        // the last one sent
};

WaylandOwn own;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && own.shm == nullptr)
    own.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{OnGlobal, OnGlobalRemoved};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener bufferListener{OnRelease};

bool Connect(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  own.display = info.info.wl.display;
  own.surface = info.info.wl.surface;
  own.queue = wl_display_create_queue(own.display);
  own.displayOnQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(own.display));
  if (own.queue == nullptr || own.displayOnQueue == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(own.displayOnQueue), own.queue);
  own.registry = wl_display_get_registry(own.displayOnQueue);
  wl_registry_add_listener(own.registry, &registryListener, nullptr);
  return wl_display_roundtrip_queue(own.display, own.queue) >= 0 && own.shm != nullptr;
}

void FreeBuffer(Buffer& buffer) {
  if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
  if (buffer.pixels != nullptr) munmap(buffer.pixels, buffer.bytes);
  buffer = Buffer{};
}

void FreeBuffers() {
  for (Buffer& buffer : own.buffers) FreeBuffer(buffer);
  own.bufferCount = 0;
  own.drawing = own.sent = nullptr;
  SDL_FreeSurface(own.drawn);
  own.drawn = nullptr;
}

int Pitch() { return own.width * 4; }

bool MakeBuffer(Buffer& buffer) {
  const size_t bytes = static_cast<size_t>(Pitch()) * static_cast<size_t>(own.height);
  const int fd = memfd_create("tonnager-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* pixels = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(own.shm, fd, static_cast<int32_t>(bytes));
  buffer.buffer = wl_shm_pool_create_buffer(pool, 0, own.width, own.height, Pitch(), WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  buffer.pixels = static_cast<uint8_t*>(pixels);
  buffer.bytes = bytes;
  buffer.missedAll = true;
  wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
  return true;
}

// The buffers' events that have come, without waiting; those still on the
// display's socket are read too when SDL is not reading it.
void TakeBufferEvents() {
  wl_display_dispatch_queue_pending(own.display, own.queue);
  if (wl_display_prepare_read_queue(own.display, own.queue) != 0) {
    wl_display_dispatch_queue_pending(own.display, own.queue);
    return;
  }
  wl_display_flush(own.display);
  pollfd socket{wl_display_get_fd(own.display), POLLIN, 0};
  if (::poll(&socket, 1, 0) > 0) {
    wl_display_read_events(own.display);
  } else {
    wl_display_cancel_read(own.display);
  }
  wl_display_dispatch_queue_pending(own.display, own.queue);
}

// A buffer the compositor does not read: a free one, else a new one, else
// the first given back within a bounded wait.
Buffer* FreeBufferToDraw() {
  TakeBufferEvents();
  for (size_t i = 0; i < own.bufferCount; ++i)
    if (!own.buffers[i].busy) return &own.buffers[i];
  if (own.bufferCount < BuffersMost) {
    Buffer& buffer = own.buffers[own.bufferCount];
    if (!MakeBuffer(buffer)) return nullptr;
    ++own.bufferCount;
    return &buffer;
  }
  constexpr int WaitMs = 50, Waits = 20;
  for (int i = 0; i < Waits; ++i) {
    if (wl_display_roundtrip_queue(own.display, own.queue) < 0) return nullptr;
    for (size_t b = 0; b < own.bufferCount; ++b)
      if (!own.buffers[b].busy) return &own.buffers[b];
    SDL_Delay(WaitMs / Waits);
  }
  return nullptr;
}

void CopyRect(Buffer& to, const Buffer& from, const SDL_Rect& rect) {
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const size_t start = static_cast<size_t>(y) * Pitch() + static_cast<size_t>(rect.x) * 4;
    std::memcpy(to.pixels + start, from.pixels + start, static_cast<size_t>(rect.w) * 4);
  }
}

// The buffer brought up to what was last sent. Before anything was, the
// program draws all of it anew (its surface is new).
void CatchUp(Buffer& buffer) {
  if (own.sent != nullptr && own.sent != &buffer) {
    if (buffer.missedAll) {
      CopyRect(buffer, *own.sent, SDL_Rect{0, 0, own.width, own.height});
    } else {
      for (const SDL_Rect& rect : buffer.missed) CopyRect(buffer, *own.sent, rect);
    }
  }
  buffer.missedAll = false;
  buffer.missed.clear();
}

// Rectangles beyond MissedMost are kept as the one round them all.
void NoteMissed(const Buffer& sent, const std::vector<SDL_Rect>& rects) {
  for (size_t i = 0; i < own.bufferCount; ++i) {
    Buffer& buffer = own.buffers[i];
    if (&buffer == &sent || buffer.missedAll) continue;
    buffer.missed.insert(buffer.missed.end(), rects.begin(), rects.end());
    if (buffer.missed.size() <= MissedMost) continue;
    SDL_Rect round = buffer.missed.front();
    for (const SDL_Rect& rect : buffer.missed) SDL_UnionRect(&round, &rect, &round);
    buffer.missed.assign(1, round);
  }
}

void Damage(const SDL_Rect& rect) {
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(own.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(own.surface, rect.x, rect.y, rect.w, rect.h);
  } else {
    const int s = own.bufferScale;  // in surface units, rounded outwards
    wl_surface_damage(own.surface, rect.x / s, rect.y / s, (rect.x + rect.w + s - 1) / s - rect.x / s,
                      (rect.y + rect.h + s - 1) / s - rect.y / s);
  }
}

void GiveUp() {
  FreeBuffers();
  own.failed = true;
}

bool Connected(SDL_Window* window) {
  return ReadyOnce(own.tried, own.failed, [&] { return Connect(window); }, GiveUp);
}

class WaylandPresent final : public OwnPresent {
 public:
  SDL_Surface* Surface(SDL_Window* window, bool& tryLater) override;
  void PutRects(const std::vector<SDL_Rect>& rects) override;
};

}  // namespace

SDL_Surface* WaylandPresent::Surface(SDL_Window* window, bool& tryLater) {
  tryLater = false;
  if (!Connected(window)) return nullptr;
  int width = 0, height = 0, windowWidth = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  SDL_GetWindowSize(window, &windowWidth, nullptr);
  if (own.drawn == nullptr || width != own.width || height != own.height) {
    FreeBuffers();
    own.width = width;
    own.height = height;
    own.bufferScale = windowWidth > 0 ? std::max(1, width / windowWidth) : 1;
    own.drawn = SDL_CreateRGBSurfaceWithFormatFrom(nullptr, width, height, 32, Pitch(), SDL_PIXELFORMAT_XRGB8888);
    if (own.drawn == nullptr) {
      GiveUp();
      return nullptr;
    }
  }
  own.drawing = FreeBufferToDraw();
  if (own.drawing == nullptr) {
    tryLater = true;
    return nullptr;
  }
  CatchUp(*own.drawing);
  own.drawn->pixels = own.drawing->pixels;
  return own.drawn;
}

void WaylandPresent::PutRects(const std::vector<SDL_Rect>& rects) {
  Buffer* buffer = own.drawing;
  NoteMissed(*buffer, rects);
  buffer->busy = true;
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(own.surface)) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    wl_surface_set_buffer_scale(own.surface, own.bufferScale);
  wl_surface_attach(own.surface, buffer->buffer, 0, 0);
  for (const SDL_Rect& rect : rects) Damage(rect);
  wl_surface_commit(own.surface);
  wl_display_flush(own.display);
  own.sent = buffer;
}

OwnPresent& WaylandOwnPresent() {
  static WaylandPresent present;
  return present;
}

}  // namespace frontends::window

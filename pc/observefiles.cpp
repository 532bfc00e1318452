// The screen written out as observation files: a PNG picture, the raw
// attribute bytes, the text grid. Native builds only; the browser's page
// shows the screen itself.
#include <png.h>
#include <unistd.h>
#ifdef TONNAGER_PNG_LIBRARY
#include <dlfcn.h>
#endif

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "hostio/hostfiles.h"
#include "hostio/hostfs.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr int TemporaryAttempts = 100;

// Whether file is free to take an observation: a regular file or a name not
// yet taken. Links are not followed, so nothing outside the name is reached.
bool ObservationTarget(const std::filesystem::path& file, bool& taken, std::string& problem) {
  EntryStatus status;
  if (PathStatus(file, status, false)) {
    taken = true;
    if (status.type == EntryType::Regular) return true;
    problem = EntryKind(status.type);
    return false;
  }
  taken = false;
  if (errno == ENOENT) return true;
  problem = ErrnoReason(errno);
  return false;
}

// A new file beside the target, created here and nowhere else (no link is
// followed, no existing name reused); -1 with errno set when none can be made.
int CreateTemporaryBeside(const std::filesystem::path& file, std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
    temporary = file;
    temporary += ".part" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = CreateNewFile(temporary);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void DrawPointer(std::vector<uint8_t>& rgb) {
  const MouseDriverState& mouse = machine.mouse;
  for (int row = 0; row < PointerHeight; ++row) {
    for (int column = 0; column < PointerWidth; ++column) {
      const char shade = PointerShape[row][column];
      const int x = mouse.x + column, y = mouse.y + row;
      if (shade == '0' || x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) continue;
      const uint8_t level = shade == '2' ? 255 : 0;
      uint8_t* pixel = &rgb[(size_t(y) * ScreenWidth + x) * 3];
      pixel[0] = pixel[1] = pixel[2] = level;
    }
  }
}

// The two calls of libpng that a picture takes.
struct PngCalls {
  decltype(&png_image_write_to_memory) writeToMemory = nullptr;
  decltype(&png_image_free) free = nullptr;
};

#ifdef TONNAGER_PNG_LIBRARY
// libpng (and zlib with it) is loaded when the first picture is written:
// most runs write none, and loading them took a good part of a headless
// run's start.
const PngCalls* LoadPng(std::string& reason) {
  static const PngCalls calls = [] {
    PngCalls loaded;
    if (void* library = dlopen(TONNAGER_PNG_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
      loaded.writeToMemory =
          reinterpret_cast<decltype(loaded.writeToMemory)>(dlsym(library, "png_image_write_to_memory"));
      loaded.free = reinterpret_cast<decltype(loaded.free)>(dlsym(library, "png_image_free"));
    }
    return loaded;
  }();
  if (calls.writeToMemory != nullptr && calls.free != nullptr) return &calls;
  reason = "the PNG library " TONNAGER_PNG_LIBRARY " could not be loaded";
  return nullptr;
}
#else
const PngCalls* LoadPng(std::string&) {
  static const PngCalls calls{&png_image_write_to_memory, &png_image_free};
  return &calls;
}
#endif

bool EncodePng(const PngCalls& calls, const std::vector<uint8_t>& rgb, std::vector<uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = ScreenWidth;
  image.height = ScreenHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!calls.writeToMemory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
  png.resize(size);
  const bool encoded = calls.writeToMemory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr);
  png.resize(size);
  calls.free(&image);
  return encoded;
}

}  // namespace

bool ReplaceWholeFile(const std::filesystem::path& file, const uint8_t* bytes, size_t count,
                      std::string* problem) {
  std::string reason;
  bool taken = false;
  if (!ObservationTarget(file, taken, reason)) {
    if (problem) *problem = reason;
    return false;
  }
  std::filesystem::path temporary;
  const int fd = CreateTemporaryBeside(file, temporary);
  bool done = fd >= 0 && WriteFully(fd, reinterpret_cast<const char*>(bytes), count, 0);
  int number = errno;
  if (fd >= 0 && !hostfs::Close(fd) && done) {
    done = false;
    number = errno;
  }
  // A name not taken when it was checked is claimed without replacing
  // whatever may have appeared there since; a regular file is replaced whole.
  if (done && !hostfs::MoveInto(temporary, file, taken)) {
    done = false;
    number = errno;
  }
  if (!done) {
    std::error_code ignored;
    if (fd >= 0) std::filesystem::remove(temporary, ignored);
    if (problem) *problem = number == EEXIST ? "the name was taken while it was written" : ErrnoReason(number);
  }
  return done;
}

bool WriteScreenshotPng(const std::filesystem::path& file, bool withPointer, std::string* problem) {
  std::vector<uint8_t> encoded;
  return ScreenshotPng(withPointer, encoded, problem) &&
         ReplaceWholeFile(file, encoded.data(), encoded.size(), problem);
}

bool ScreenshotPng(bool withPointer, std::vector<uint8_t>& encoded, std::string* problem) {
  std::string reason;
  const PngCalls* png = LoadPng(reason);
  if (png == nullptr) {
    if (problem) *problem = reason;
    return false;
  }
  std::vector<uint8_t> rgb(size_t(ScreenWidth) * ScreenHeight * 3);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const Rgb colour = ScreenRgb(x, y);
      uint8_t* pixel = &rgb[(size_t(y) * ScreenWidth + x) * 3];
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
    }
  }
  if (withPointer && machine.mouse.visibility >= 0) DrawPointer(rgb);
  if (!EncodePng(*png, rgb, encoded)) {
    if (problem) *problem = "the picture could not be encoded";
    return false;
  }
  return true;
}

bool WritePixels(const std::filesystem::path& file, std::string* problem) {
  return ReplaceWholeFile(file, &machine.video.pixels[0][0], sizeof machine.video.pixels, problem);
}

bool WriteTextView(const std::filesystem::path& file, std::string* problem) {
  std::string view;
  for (const std::string& row : TextView()) view += row + "\n";
  return ReplaceWholeFile(file, reinterpret_cast<const uint8_t*>(view.data()), view.size(), problem);
}

}  // namespace pc

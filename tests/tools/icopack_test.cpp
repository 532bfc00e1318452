// tonnager.ico as the build packs it for the Windows resource, and the
// packer's refusals.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

using namespace support;

namespace {

// Starts at the last byte, the most significant one, so the bytes 0x20 0x00 give 32. The result
// has room for at most four bytes.
uint32_t Little(const std::string& bytes, size_t offset, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

// PNG stores its numbers high byte first, the reverse of the icon directory around it.
uint32_t Big32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

// The program runs inside the scratch folder, which lets the tests pass bare file names.
ProgramRun Pack(const ScratchFolder& folder, const std::vector<std::string>& args) {
  return RunProgram(BuildFolder() / "tools" / "icon" / "icopack", args, folder.path(), 30, folder / "out",
                    folder / "err");
}

// Each entry names a whole PNG of its own size, one after the other.
TEST(IconFile, EveryMenuIconSizeAsAPngOfThatSize) {
  const std::string ico = ReadFileBytes(BuildFolder() / "icons" / "tonnager.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Little(ico, 0, 2), 0u);
  EXPECT_EQ(Little(ico, 2, 2), 1u) << "an icon, not a cursor";
  const uint32_t count = Little(ico, 4, 2);
  ASSERT_EQ(count, 4u) << "32, 48, 64 and 128 pixels";
  // The pictures follow a 6-byte header and 16 bytes per entry, so with four entries the first one
  // starts at byte 70.
  uint32_t expectedOffset = 6 + 16 * count;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    const uint32_t size = Little(ico, entry, 1), length = Little(ico, entry + 8, 4);
    const uint32_t offset = Little(ico, entry + 12, 4);
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(Little(ico, entry + 1, 1), size) << "square";
    EXPECT_EQ(Little(ico, entry + 6, 2), 32u) << "bits a pixel";
    EXPECT_EQ(offset, expectedOffset);
    // The sum is taken as size_t so that it cannot wrap at 32 bits, and it is checked before
    // substr, which throws when the offset lies past the end.
    ASSERT_LE(size_t(offset) + length, ico.size());
    EXPECT_EQ(ico.substr(offset, 8), "\x89PNG\r\n\x1a\n");
    // The 8-byte signature and the length and type of the first chunk, four bytes each, come
    // before the width, which puts it at 16 and the height at 20.
    EXPECT_EQ(Big32(ico, offset + 16), size) << "the PNG's width";
    EXPECT_EQ(Big32(ico, offset + 20), size) << "the PNG's height";
    // Each picture has to begin where the one before it ended, so gaps and overlaps both fail.
    expectedOffset = offset + length;
  }
  EXPECT_EQ(expectedOffset, ico.size()) << "nothing after the last picture";
}

TEST(IconPacker, A256PixelPictureIsSizeZeroAndBadArgumentsWriteNothing) {
  const ScratchFolder folder;
  // Eleven bytes that are no PNG: the packer copies them unexamined, which gives the file size of
  // 6 + 16 + 11 below.
  WriteFileBytes(folder / "big.png", "not checked");
  ASSERT_EQ(Pack(folder, {"big.ico", "256:big.png"}).status, 0);
  const std::string ico = ReadFileBytes(folder / "big.ico");
  ASSERT_EQ(ico.size(), 6u + 16u + 11u);
  // The size field is a single byte, which cannot hold 256.
  EXPECT_EQ(Little(ico, 6, 1), 0u) << "256 is written as 0";

  // A call without pictures ends with status 2 and the usage line, an unusable picture argument
  // with status 1. The last two name a file that exists, so the absent or too large size is what
  // gets them refused.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } refused[] = {
      {{"a.ico"}, 2, "usage: icopack OUTPUT.ico SIZE:FILE.png...\n"},
      {{"a.ico", "32:none.png"}, 1, "icopack: cannot read 32:none.png\n"},
      {{"a.ico", "big.png"}, 1, "icopack: cannot read big.png\n"},
      {{"a.ico", "257:big.png"}, 1, "icopack: cannot read 257:big.png\n"},
  };
  for (const auto& c : refused) {
    const ProgramRun run = Pack(folder, c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.err, c.err) << c.args.back();
    EXPECT_FALSE(std::filesystem::exists(folder / "a.ico")) << c.args.back();
  }
}

}  // namespace

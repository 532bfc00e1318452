// Reading and writing the six attribute bytes of a variant file, the mech
// type and variant number from its name, and the refusals that keep a bad
// file from being loaded or written.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "toolkit/common.h"

namespace editor_test {
namespace {

// Each test writes a variant file into the scratch drive, loads it through ReadVariantFile and,
// where saving matters, calls WriteVariantFile, then compares VariantRecord, the notices shown and
// the bytes on disk. The loads and saves share the global path, file name and record, so a save
// goes to the variant loaded last and a test must load before it edits the record. Six offsets
// serve five attributes because MaxWeight takes two bytes, 0 and 1.
constexpr size_t AttributeOffsets[] = {0, 1, 4, 8, 12, 24};

// 40 bytes, none of them equal to its neighbour, so any misplaced write shows.
std::string SampleVariant() {
  std::string bytes;
  // The step of 7 wraps past 0xFF without repeating a value within 40 bytes: offset 0 holds 0x30,
  // offset 1 holds 0x37 and offset 24 holds 0xD8.
  for (int i = 0; i < 40; i++) bytes += static_cast<char>(0x30 + 7 * i);
  return bytes;
}

bool IsAttributeOffset(size_t offset) {
  for (size_t a : AttributeOffsets)
    if (a == offset) return true;
  return false;
}

class VariantFileTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The trailing backslash is needed because the file name is joined straight on, as the
    // expected VariantFilePath values show.
    VariantPath = "C:\\MECH2\\MEK\\";
  }

  // The path is relative to the test's root. Its folders are lower case while VariantPath is upper
  // case, so a load has to find them regardless of case.
  std::filesystem::path Variant(const std::string& name) { return "mech2/mek/" + name; }

  void WriteVariant(const std::string& name, const std::string& bytes) {
    WriteFile(Variant(name), bytes);
  }

  // Reads the file as the Load command would, answering any notice with OK.
  Outcome Load(const std::string& name) {
    // The name is set before the read is known to succeed, so a refused load has to put the
    // earlier name back itself.
    VariantFileName = name;
    return RunWithInput({Key("o")}, [] { ReadVariantFile(); });
  }

  // The result leaves the lambda through the pointer. If WriteVariantFile never returns, the
  // caller's value stays, so callers start it at the opposite of what they expect.
  Outcome Save(bool* saved) {
    return RunWithInput({Key("o")}, [saved] { *saved = WriteVariantFile(); });
  }
};

struct WeightBytes {
  unsigned char low, high;
  int16_t weight;
};

// The cases cover each byte on its own, both together and the sign bit: 0x2C, 0x01 gives 0x012C =
// 300, and 0x00, 0x80 gives 0x8000, which is -32768 as a signed word.
TEST_F(VariantFileTest, MaxWeightIsTheLittleEndianWordBothWays) {
  const WeightBytes cases[] = {
      {0x2C, 0x01, 300}, {0xFF, 0x00, 255}, {0x00, 0x01, 256}, {0x00, 0x80, -32768}, {0x01, 0x00, 1},
  };
  for (const WeightBytes& c : cases) {
    SCOPED_TRACE(c.weight);
    std::string bytes = SampleVariant();
    bytes[0] = static_cast<char>(c.low);
    bytes[1] = static_cast<char>(c.high);
    WriteVariant("TBR00.MEK", bytes);
    Load("TBR00.MEK");
    EXPECT_EQ(VariantRecord.MaxWeight, c.weight);

    // Written back from another value, the weight gives the same two bytes.
    WriteVariant("TBR01.MEK", SampleVariant());
    // This load replaces the whole record, with MaxWeight now 0x3730 = 14128 from the sample
    // bytes, so the weight under test must be set after it.
    Load("TBR01.MEK");
    bool saved = false;
    VariantRecord.MaxWeight = c.weight;
    Save(&saved);
    EXPECT_TRUE(saved);
    std::string written = ReadFile(Variant("TBR01.MEK"));
    EXPECT_EQ(static_cast<unsigned char>(written[0]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(written[1]), c.high);
  }
}

// 0xFF and 0x80 tell the two readings apart: taken as signed bytes they would give -1 and -128
// instead of 255 and 128.
TEST_F(VariantFileTest, OneByteFieldsComeFromTheirOffsetsUnsigned) {
  std::string bytes = SampleVariant();
  bytes[4] = '\xFF';
  bytes[8] = '\x00';
  bytes[12] = '\x80';
  bytes[24] = '\x07';
  WriteVariant("NVA01.MEK", bytes);
  Outcome run = Load("NVA01.MEK");
  EXPECT_FALSE(Showed(run, "File Load Error!"));
  EXPECT_EQ(VariantRecord.Speed, 255);
  EXPECT_EQ(VariantRecord.JumpCapacity, 0);
  EXPECT_EQ(VariantRecord.HeatSinks, 128);
  EXPECT_EQ(VariantRecord.HeadArmor, 7);
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\NVA01.MEK");
}

TEST_F(VariantFileTest, UnchangedSaveLeavesTheFileByteForByte) {
  std::string bytes = SampleVariant();
  bytes[1] = '\x90';  // a negative weight must come back as it was
  WriteVariant("MDG02.MEK", bytes);
  Load("MDG02.MEK");
  bool saved = false;
  Outcome run = Save(&saved);
  EXPECT_TRUE(saved);
  EXPECT_FALSE(Showed(run, "File Acces Error!"));
  EXPECT_EQ(ReadFile(Variant("MDG02.MEK")), bytes);
}

TEST_F(VariantFileTest, ChangedSaveTouchesOnlyTheSixAttributeBytes) {
  std::string before = SampleVariant();
  WriteVariant("MDG02.MEK", before);
  Load("MDG02.MEK");
  VariantRecord.MaxWeight = 0x1234;
  VariantRecord.Speed = 1;
  VariantRecord.JumpCapacity = 2;
  VariantRecord.HeatSinks = 3;
  VariantRecord.HeadArmor = 4;
  bool saved = false;
  Save(&saved);
  ASSERT_TRUE(saved);
  std::string after = ReadFile(Variant("MDG02.MEK"));
  // Equal sizes are asserted first, since the loop below indexes both strings by the same offset.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); i++) {
    if (IsAttributeOffset(i)) continue;
    EXPECT_EQ(after[i], before[i]) << "offset " << i;
  }
  // 0x1234 is stored low byte first, so 0x34 comes before 0x12.
  EXPECT_EQ(after.substr(0, 2), "\x34\x12");
  EXPECT_EQ(after[4], 1);
  EXPECT_EQ(after[8], 2);
  EXPECT_EQ(after[12], 3);
  EXPECT_EQ(after[24], 4);
}

TEST_F(VariantFileTest, EveryMechTypeCodeGivesItsName) {
  const std::pair<const char*, const char*> types[] = {
      {"FRM", "FIREMOTH"},     {"KTF", "KIT FOX"},      {"JNR", "JENNER IIC"},
      {"NVA", "NOVA"},         {"STM", "STORM CROW"},   {"MDG", "MAD DOG"},
      {"HLB", "HELLBRINGER"},  {"RFL", "RIFLEMAN IIC"}, {"SMN", "SUMMONER"},
      {"TBR", "TIMBER WOLF"},  {"GRG", "GARGOYLE"},     {"WHM", "WARHAMMER IIC"},
      {"MRD", "MARAUDER IIC"}, {"WHK", "WARHAWK"},      {"DRW", "DIRE WOLF"},
  };
  for (const auto& [code, name] : types) {
    std::string file = std::string(code) + "00.MEK";
    WriteVariant(file, SampleVariant());
    // Clearing the name each round keeps a code that matches nothing from passing on the name left
    // by the previous file.
    VariantRecord.MechTypeName = "(NONE)";
    Load(file);
    EXPECT_EQ(VariantRecord.MechTypeName, name) << file;
  }
}

struct NameCase {
  const char* file;
  const char* typeAfter;  // loaded right after NOVA
  int16_t variantNumber;
};

// The variant number is the number after the three-letter code plus one: 03 gives 4, 9X stops at
// the X and gives 10, no digits count as 0 and give 1, and -1 gives 0. It is taken from the name
// even when the type is unknown.
TEST_F(VariantFileTest, TypeAndVariantNumberComeFromTheName) {
  const NameCase cases[] = {
      {"TBR03.MEK", "TIMBER WOLF", 4},
      {"TBR9X.MEK", "TIMBER WOLF", 10},
      {"TBR.MEK", "TIMBER WOLF", 1},
      {"TBR-1.MEK", "TIMBER WOLF", 0},
      {"tbr03.mek", "NOVA", 4},  // lower case matches no code
      {"ZZZ00.MEK", "NOVA", 1},  // unknown type keeps the previous name
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.file);
    WriteVariant("NVA01.MEK", SampleVariant());
    WriteVariant(c.file, SampleVariant());
    // NOVA is loaded again before each case, so a kept name can be told from one that was looked
    // up.
    Load("NVA01.MEK");
    ASSERT_EQ(VariantRecord.MechTypeName, "NOVA");
    Load(c.file);
    EXPECT_EQ(VariantRecord.MechTypeName, c.typeAfter);
    EXPECT_EQ(VariantRecord.VariantNumber, c.variantNumber);
    EXPECT_EQ(VariantFilePath, std::string("C:\\MECH2\\MEK\\") + c.file);
  }
}

TEST_F(VariantFileTest, UnknownTypeRightAfterStartStaysNoneYetShowsTheAttributes) {
  std::string bytes = SampleVariant();
  bytes[4] = 77;
  WriteVariant("ZZZ00.MEK", bytes);
  Load("ZZZ00.MEK");
  EXPECT_EQ(VariantRecord.MechTypeName, "(NONE)");
  EXPECT_EQ(VariantRecord.VariantNumber, 1);
  EXPECT_EQ(VariantRecord.Speed, 77);
}

// The last attribute sits at offset 24, so 25 bytes is the shortest file that holds them all; 24
// bytes end at offset 23 and are refused.
TEST_F(VariantFileTest, ShortOrMissingFileIsRefusedAndTheLoadedVariantStays) {
  std::string good = SampleVariant();
  good[4] = 99;
  WriteVariant("NVA01.MEK", good);
  WriteVariant("TBR02.MEK", good.substr(0, 24));
  WriteVariant("TBR03.MEK", good.substr(0, 25));  // just long enough
  Load("NVA01.MEK");
  // A copy, not a reference, so it still holds the NOVA values after the refused loads.
  const VariantRecordFields loaded = VariantRecord;

  for (const char* refused : {"TBR02.MEK", "GONE0.MEK"}) {
    SCOPED_TRACE(refused);
    Outcome run = Load(refused);
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(Showed(run, "File Load Error!"));
    EXPECT_TRUE(Showed(run, refused));
    EXPECT_EQ(VariantRecord.MechTypeName, "NOVA");
    EXPECT_EQ(VariantRecord.VariantNumber, loaded.VariantNumber);
    EXPECT_EQ(VariantRecord.Speed, 99);
    EXPECT_EQ(VariantFileName, "NVA01.MEK");
    EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\NVA01.MEK");
  }
  EXPECT_EQ(ReadFile(Variant("TBR02.MEK")), good.substr(0, 24));
  // A refused load must not create the file it failed to find.
  EXPECT_FALSE(std::filesystem::exists(root / Variant("GONE0.MEK")));

  Outcome run = Load("TBR03.MEK");
  EXPECT_FALSE(Showed(run, "File Load Error!"));
  EXPECT_EQ(VariantRecord.MechTypeName, "TIMBER WOLF");
}

TEST_F(VariantFileTest, ReadOnlyVariantLoadsButItsSaveIsRefused) {
  std::string bytes = SampleVariant();
  std::filesystem::path file = WriteFile(Variant("KTF05.MEK"), bytes);
  ::chmod(file.string().c_str(), 0444);
  Outcome load = Load("KTF05.MEK");
  EXPECT_FALSE(Showed(load, "File Load Error!"));
  EXPECT_EQ(VariantRecord.MechTypeName, "KIT FOX");

  VariantRecord.Speed = 12;
  // The screen is drawn after the speed edit and before the snapshot, so the later comparison sees
  // only what the save leaves behind.
  DrawEditorScreen();
  Screen before = SnapshotScreen();
  // Starts true so that only a refusal returned by WriteVariantFile can make it false.
  bool saved = true;
  Outcome save = Save(&saved);
  EXPECT_EQ(SnapshotScreen(), before);  // nothing of the window stays behind
  EXPECT_TRUE(save.finished);  // one OK was enough: the window showed once
  EXPECT_FALSE(saved);
  EXPECT_TRUE(Showed(save, "File Save Error!"));
  EXPECT_TRUE(Showed(save, "is read-only."));
  EXPECT_FALSE(Showed(save, "File Acces Error!"));
  EXPECT_EQ(VariantRecord.Speed, 12) << "the values on the screen stay";
  EXPECT_EQ(ReadFile(Variant("KTF05.MEK")), bytes);
}

}  // namespace
}  // namespace editor_test

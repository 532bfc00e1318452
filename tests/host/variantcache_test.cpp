// The file of remembered variant folders: read back as written, bounded,
// damaged or odd files taken as an empty cache, and written whole under a
// name of its own.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>

#include "host/variantcache.h"
#include "host_support.h"

namespace {

namespace fs = std::filesystem;

using VariantCacheTest = HostTest;

host::RememberedVariants Answer(const fs::path& root, const std::string& name) {
  return {root / name, {root / name / "GAMES" / "Mech2" / "mek", "C:\\GAMES\\MECH2\\MEK\\"}, "line 3 of " + name + ".conf"};
}

TEST_F(VariantCacheTest, AnswersComeBackAsWrittenTheLastFirstAndBounded) {
  const fs::path file = root / "cache/variant-folders";
  {
    host::VariantCache cache(file);
    for (int i = 0; i < 40; ++i) cache.Remember(Answer(root, "dos " + std::to_string(i)));
    cache.Remember(Answer(root, "Spiele für Öde Nächte"));
    cache.Remember(Answer(root, "dos 39"));  // again: moves to the front
    cache.Remember({root / "tab\there", {root / "x", "C:\\MECH2\\MEK\\"}, ""});  // cannot be written: left out
    ASSERT_TRUE(cache.Save());
  }
  const host::VariantCache read(file);
  ASSERT_EQ(read.Answers().size(), host::VariantCache::MostRemembered);
  EXPECT_EQ(read.Answers()[0].driveC, root / "dos 39");
  EXPECT_EQ(read.Answers()[1].driveC, root / "Spiele für Öde Nächte");
  EXPECT_EQ(read.Answers()[2].driveC, root / "dos 38");
  const host::RememberedVariants* found = read.Lookup(root / "Spiele für Öde Nächte");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->variants.hostFolder, Answer(root, "Spiele für Öde Nächte").variants.hostFolder);
  EXPECT_EQ(found->variants.dosPath, "C:\\GAMES\\MECH2\\MEK\\");
  EXPECT_EQ(found->origin, "line 3 of Spiele für Öde Nächte.conf");
  EXPECT_EQ(read.Lookup(root / "dos 0"), nullptr);  // the oldest went
  EXPECT_EQ(read.Lookup(root / "tab\there"), nullptr);
  // Nothing but the file itself is left in its folder.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(root / "cache")) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{file});
}

TEST_F(VariantCacheTest, DamagedOrOddFilesAreAnEmptyCache) {
  const std::string heading = "# Tonnager: where the variants were found, the last start's first\n";
  const std::string line = (root / "c").string() + "\t" + (root / "c/MECH2/MEK").string() + "\tC:\\MECH2\\MEK\\\tx\n";
  const std::pair<const char*, std::string> cases[] = {
      {"the file as written", heading + line},
      {"another heading", "# something else\n" + line},
      {"too few fields", heading + (root / "c").string() + "\tC:\\MECH2\\MEK\\\n"},
      {"larger than 64 KiB", heading + line + std::string(70 * 1024, '#')},
      {"a line longer than 8 KiB", heading + line + std::string(9 * 1024, 'x') + "\n"},
      {"no line end at all", std::string(100, '\0')},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    Write("variant-folders", text);
    const host::VariantCache cache(root / "variant-folders");
    EXPECT_EQ(cache.Lookup(root / "c") != nullptr, what == cases[0].first);
  }
#ifndef _WIN32
  // A FIFO is not waited on.
  fs::remove(root / "variant-folders");
  ASSERT_EQ(mkfifo((root / "variant-folders").c_str(), 0600), 0);
  EXPECT_TRUE(host::VariantCache(root / "variant-folders").Answers().empty());
#endif
}

#ifndef _WIN32
// The file written is a new one renamed over the name: a link planted
// there is replaced, never written through.
TEST_F(VariantCacheTest, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  const fs::path victim = Write("victim.txt", "keep me");
  fs::create_directories(root / "cache");
  fs::create_symlink(victim, root / "cache/variant-folders");
  host::VariantCache cache(root / "cache/variant-folders");
  cache.Remember(Answer(root, "dos"));
  ASSERT_TRUE(cache.Save());
  EXPECT_EQ(support::ReadFileBytes(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(root / "cache/variant-folders"));
  EXPECT_NE(host::VariantCache(root / "cache/variant-folders").Lookup(root / "dos"), nullptr);
}
#endif

}  // namespace

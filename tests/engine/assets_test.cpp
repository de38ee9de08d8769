#include "engine/base/assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "engine/base/whole_file.h"
#include "engine/stage/stage.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void touchFile(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// A tree with a folder of pictures, and links in it: one to a file inside
// the tree, one to a file outside, one to a folder outside.
class AssetPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = fs::canonical(folder_.path()) / "tree";
    outside_ = fs::canonical(folder_.path()) / "outside";
    touchFile(tree_ / "pics" / "a.png");
    touchFile(tree_ / "other" / "b.png");
    touchFile(outside_ / "secret.png");
    fs::create_symlink(tree_ / "other" / "b.png", tree_ / "pics" / "inner.png");
    fs::create_symlink(outside_ / "secret.png", tree_ / "pics" / "out.png");
    fs::create_directory_symlink(outside_, tree_ / "pics" / "away");
    oldRoot_ = assets::root();
    assets::setRoot(tree_);
  }
  void TearDown() override { assets::setRoot(oldRoot_); }

  Stage stage_;  // holds the asset tree
  testing::TempFolder folder_;
  fs::path tree_, outside_, oldRoot_;
};

// Each path twice: the second time its folder is already known. A folder
// beside the tree whose name starts with the tree's is still outside it.
TEST_F(AssetPaths, ResolveStaysInsideTheTreeWhateverTheLinks) {
  const fs::path twin = tree_.string() + "-twin";
  touchFile(twin / "secret.png");
  fs::create_directory_symlink(twin, tree_ / "pics" / "twin");
  struct Case {
    const char* relative;
    std::optional<fs::path> expected;  // relative to the tree
  };
  const Case cases[] = {
      {"pics/a.png", "pics/a.png"},
      {"pics/./a.png", "pics/a.png"},
      {"other/../pics/a.png", "pics/a.png"},
      {"pics/missing.png", "pics/missing.png"},
      {"pics/inner.png", "other/b.png"},
      {"pics/out.png", std::nullopt},
      {"pics/away/secret.png", std::nullopt},
      {"../outside/secret.png", std::nullopt},
      {"pics//a.png", "pics/a.png"},
      {"pics/twin/secret.png", std::nullopt},
      {"", std::nullopt},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      std::optional<fs::path> resolved = assets::resolve(c.relative);
      std::optional<fs::path> expected;
      if (c.expected) expected = tree_ / *c.expected;
      EXPECT_EQ(resolved, expected) << c.relative << " in round " << round;
    }
  }
  EXPECT_EQ(assets::resolve(outside_.string() + "/secret.png"), std::nullopt);
}

TEST_F(AssetPaths, AFolderMadeAfterALookIsFoundAndAnotherRootHasItsOwnInside) {
  EXPECT_EQ(assets::resolve("later/c.png"), tree_ / "later" / "c.png");
  touchFile(tree_ / "later" / "c.png");
  fs::create_symlink(outside_ / "secret.png", tree_ / "later" / "out.png");
  EXPECT_EQ(assets::resolve("later/c.png"), tree_ / "later" / "c.png");
  EXPECT_EQ(assets::resolve("later/out.png"), std::nullopt);
  // The folder outside the tree is a tree of its own for resolveIn.
  EXPECT_EQ(assets::resolveIn(outside_, "secret.png"), outside_ / "secret.png");
  EXPECT_EQ(assets::resolveIn(tree_ / "pics", "out.png"), std::nullopt);
  EXPECT_EQ(assets::resolveIn(tree_ / "pics" / "away", "secret.png"), outside_ / "secret.png");
}

// A file is there when it is a regular file inside the tree, through links or not.
TEST_F(AssetPaths, AFileIsThereOnlyAsARegularFileInsideTheTree) {
  fs::create_directory_symlink(tree_ / "other", tree_ / "pics" / "others");
  fs::create_symlink(tree_ / "pics" / "gone.png", tree_ / "pics" / "dangling.png");
  const std::pair<const char*, bool> cases[] = {
      {"pics/a.png", true},
      {"pics/inner.png", true},
      {"pics/others/b.png", true},
      {"pics/out.png", false},
      {"pics/away/secret.png", false},
      {"pics/dangling.png", false},
      {"pics/missing.png", false},
      {"pics", false},
      {"pics/others", false},
      {"", false},
  };
  for (int round = 0; round < 2; ++round) {
    for (auto [relative, there] : cases) {
      EXPECT_EQ(assets::exists(relative), there) << relative << " in round " << round;
    }
  }
}

// A name inside an asset file is taken from that file's folder, and may not
// leave the tree.
TEST(AssetSiblings, ANamedFileIsTakenFromItsOwnersFolder) {
  const std::tuple<const char*, const char*, std::optional<std::string>> cases[] = {
      {"runman/hero.ExportJson", "hero_head.png", "runman/hero_head.png"},
      {"map/map1.tmx", "items.tsx", "map/items.tsx"},
      {"top.plist", "top.png", "top.png"},
      {"a/b/c.plist", "d/e.png", "a/b/d/e.png"},
      {"a/b/c.plist", "../e.png", "a/e.png"},
      {"a/b/c.plist", "./e.png", "a/b/e.png"},
      {"a//b/c.plist", "e.png", "a/b/e.png"},
      {"a/c.plist", "../../e.png", std::nullopt},
      {"a/c.plist", "..", std::nullopt},
      {"a/c.plist", "/etc/passwd", std::nullopt},
      {"a/c.plist", "", std::nullopt},
  };
  for (const auto& [owner, reference, expected] : cases) {
    EXPECT_EQ(assets::siblingPath(owner, reference), expected) << owner << " names " << reference;
  }
}

// A file of the tree comes whole (also one larger than a read's usual
// buffer, and with zero bytes in it) or not at all, with one line that says why.
TEST_F(AssetPaths, AFileIsReadWholeOrToldWhyNot) {
  std::string large(300 * 1024, 'p');
  large[7] = '\0';
  std::ofstream(tree_ / "pics" / "large.png", std::ios::binary) << large;
  std::ofstream(tree_ / "pics" / "empty.png", std::ios::binary);
  struct Case {
    const char* relative;
    size_t maxBytes;
    std::optional<std::string> bytes;
    const char* told;  // part of the one log line; none when read
  };
  const Case cases[] = {
      {"pics/a.png", 1, "x", nullptr},
      {"pics/inner.png", 64, "x", nullptr},
      {"pics/empty.png", 64, "", nullptr},
      {"pics/large.png", large.size(), large, nullptr},
      {"pics/large.png", large.size() - 1, std::nullopt, "307200 bytes is larger than the 307199"},
      {"pics/missing.png", 64, std::nullopt, "cannot be read (No such file or directory)"},
      {"pics", 64, std::nullopt, "cannot be read (Is a directory)"},
      {"pics/out.png", 64, std::nullopt, "leaves the asset tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative) + " of at most " + std::to_string(c.maxBytes));
    testing::LogCapture log;
    EXPECT_EQ(assets::readFile(c.relative, c.maxBytes), c.bytes);
    if (!c.told) {
      EXPECT_TRUE(log.lines.empty());
      continue;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find(c.told), std::string::npos) << log.lines[0].text;
  }
}

// The quick read answers only for a regular file of at most maxBytes; the
// caller's checks say why for everything else.
TEST_F(AssetPaths, AQuickReadTakesOnlyARegularFileOfItsSize) {
  const fs::path file = tree_ / "pics" / "a.png";
  EXPECT_EQ(readRegularFile(file, 1), "x");
  EXPECT_EQ(readRegularFile(file, 0), std::nullopt);
  EXPECT_EQ(readRegularFile(tree_ / "pics", 64), std::nullopt);
  EXPECT_EQ(readRegularFile(tree_ / "pics" / "missing.png", 64), std::nullopt);
  EXPECT_EQ(readRegularFile("/dev/null", 64), std::nullopt);
}

}  // namespace
}  // namespace engine

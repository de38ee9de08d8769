#include "engine/base/assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/stage/stage.h"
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

// Each path twice: the second time its folder is already known.
TEST_F(AssetPaths, ResolveStaysInsideTheTreeWhateverTheLinks) {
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

}  // namespace
}  // namespace engine

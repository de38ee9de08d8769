/*
 * Tests what a sprite draws by visiting it with a recording renderer and inspecting the captured
 * quad: its positions, texture coordinates, sampled corner colours and vertex tint. The fixture
 * loads one sheet into the current stage's frame cache before a test body runs, and the frame
 * names used below resolve against it. The later tests swap frames on a live sprite and check that
 * unusable sources give null.
 */
#include "engine/gfx/sprite.h"

#include <gtest/gtest.h>

#include "engine/stage/stage.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

class SpriteTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // A fatal failure here makes gtest skip the test body, so no test goes on to look up frames
    // from a sheet that did not load.
    ASSERT_TRUE(Stage::current()->frames().addSheet("sheet.plist"));
  }

  // Draws node alone at the top of a tree (parent at the origin).
  static DrawCall drawOnce(Node& node, uint8_t parentOpacity = 255) {
    RecordingRenderer renderer;
    node.visit(renderer, Transform::identity(), parentOpacity);
    // Not fatal, because this helper returns a value. With nothing drawn the caller gets an empty
    // DrawCall, which is why tests assert six vertices before indexing them.
    EXPECT_EQ(renderer.calls.size(), 1u);
    return renderer.calls.empty() ? DrawCall{} : renderer.calls[0];
  }

  // The texture colour just inside the drawn corner at vertex index i of the
  // quad (bl, br, tr, bl, tr, tl): a tenth of the way toward the opposite corner.
  static Pixel cornerColour(const DrawCall& call, size_t i, size_t opposite) {
    Vec2 uv = call.vertices[i].uv;
    Vec2 across = call.vertices[opposite].uv - uv;
    // Stepping inward keeps the sample off the frame's edge, where a neighbouring texel could be
    // read. For plain.png's bottom left, (2, 10) in texels with (12, 4) opposite, the sample lands
    // at (3, 9.4).
    return sample(*call.texture, uv + across * 0.1f);
  }
};

TEST_F(SpriteTest, FrameSpriteIsCentredWithTheOriginalSizeAndDrawsTheTrimmedQuad) {
  Sprite* sprite = Sprite::fromFrameName("plain.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), Size(14, 10));
  EXPECT_EQ(sprite->anchor(), Vec2(0.5f, 0.5f));
  sprite->setPosition(100, 50);

  DrawCall call = drawOnce(*sprite);
  ASSERT_EQ(call.vertices.size(), 6u);
  EXPECT_EQ(call.texture, sprite->texture());
  // The 14 x 10 original's bottom left is at (93, 45); the trimmed picture sits
  // 3 right and 1 up inside it.
  const Vertex& bl = call.vertices[0];
  const Vertex& tr = call.vertices[2];
  EXPECT_EQ(bl.position, Vec2(96, 46));
  EXPECT_EQ(tr.position, Vec2(106, 52));
  // The frame covers texels 2 to 12 across and 4 to 10 down a 64 x 32 sheet. Texture v grows
  // downwards while y grows upwards, so the bottom corner has the larger v.
  EXPECT_EQ(bl.uv, Vec2(2.0f / 64, 10.0f / 32));
  EXPECT_EQ(tr.uv, Vec2(12.0f / 64, 4.0f / 32));
  EXPECT_EQ(call.vertices[5].position, Vec2(96, 52));   // top left
  EXPECT_EQ(call.vertices[1].position, Vec2(106, 46));  // bottom right
}

TEST_F(SpriteTest, RotatedFrameShowsThePictureUpright) {
  Sprite* sprite = Sprite::fromFrameName("turned.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), Size(12, 8));
  sprite->setAnchor({0, 0});
  DrawCall call = drawOnce(*sprite);
  ASSERT_EQ(call.vertices.size(), 6u);
  EXPECT_EQ(call.vertices[0].position, Vec2(0, 0));
  EXPECT_EQ(call.vertices[2].position, Vec2(12, 8));
  // bl = 0, br = 1, tr = 2, tl = 5.
  EXPECT_EQ(cornerColour(call, 5, 1), kRed) << "top left";
  EXPECT_EQ(cornerColour(call, 2, 0), kGreen) << "top right";
  EXPECT_EQ(cornerColour(call, 1, 5), kYellow) << "bottom right";
  EXPECT_EQ(cornerColour(call, 0, 2), kBlue) << "bottom left";
}

TEST_F(SpriteTest, FlipsMirrorThePictureInsideTheContentRectangle) {
  struct Case {
    bool flipX, flipY;
    Pixel topLeft, bottomLeft;
  };
  // Unflipped, the corners run red, green, yellow, blue clockwise from the top left. Flipping x
  // brings green and yellow to the left side, flipping y swaps top and bottom, and both together
  // put yellow at the top left.
  for (const Case& c : {Case{true, false, kGreen, kYellow}, Case{false, true, kBlue, kRed},
                        Case{true, true, kYellow, kGreen}}) {
    Sprite* sprite = Sprite::fromFrameName("turned.png");
    sprite->setAnchor({0, 0});
    sprite->setMirroredX(c.flipX);
    sprite->setMirroredY(c.flipY);
    DrawCall call = drawOnce(*sprite);
    ASSERT_EQ(call.vertices.size(), 6u);
    EXPECT_EQ(cornerColour(call, 5, 1), c.topLeft) << c.flipX << c.flipY;
    EXPECT_EQ(cornerColour(call, 0, 2), c.bottomLeft) << c.flipX << c.flipY;
  }

  // The trimmed picture's placement is mirrored too: 3 from the left becomes 1.
  Sprite* plain = Sprite::fromFrameName("plain.png");
  plain->setAnchor({0, 0});
  plain->setMirroredX(true);
  DrawCall call = drawOnce(*plain);
  // The content is 14 wide and the picture 10, so a left margin of 3 leaves 14 - 3 - 10 = 1 on the
  // other side. The bottom margin stays 1.
  EXPECT_EQ(call.vertices[0].position, Vec2(1, 1));
  // Vertex 0 is still the bottom left on screen but now takes the frame's right edge, u = 12 / 64.
  EXPECT_EQ(call.vertices[0].uv, Vec2(12.0f / 64, 10.0f / 32));
}

TEST_F(SpriteTest, TintAndCascadedOpacityReachEveryVertex) {
  Sprite* sprite = Sprite::fromFrameName("plain.png");
  sprite->setColor({255, 0, 0});
  sprite->setOpacity(128);
  DrawCall call = drawOnce(*sprite, 128);
  // The two opacities multiply: 128 * 128 / 255 is about 64.25, stored as 64. Red stays 255, so
  // the colour is not scaled by the alpha.
  for (const Vertex& v : call.vertices) EXPECT_EQ(v.color, (Color4{255, 0, 0, 64}));

  // A separate renderer is needed because drawOnce expects exactly one call.
  RecordingRenderer renderer;
  sprite->setOpacity(0);
  sprite->visit(renderer, Transform::identity(), 255);
  EXPECT_TRUE(renderer.calls.empty()) << "nothing to draw when transparent";
}

TEST_F(SpriteTest, FileAndTextureSpritesShowTheWholePicture) {
  Sprite* fromFile = Sprite::create("ribbon.png");
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->contentSize(), Size(4, 4));
  Sprite* copy = Sprite::fromTexture(fromFile->texture());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->texture(), fromFile->texture());
  DrawCall call = drawOnce(*copy);
  EXPECT_EQ(call.vertices[0].uv, Vec2(0, 1));
  EXPECT_EQ(call.vertices[2].uv, Vec2(1, 0));
  // A 4 x 4 picture centred on the origin starts at (-2, -2).
  EXPECT_EQ(call.vertices[0].position, Vec2(-2, -2));
}

TEST_F(SpriteTest, ChangingTheFrameChangesPictureAndContentSize) {
  Sprite* sprite = Sprite::fromFrameName("plain.png");
  ASSERT_TRUE(sprite->setFrameName("turned.png"));
  EXPECT_EQ(sprite->contentSize(), Size(12, 8));
  EXPECT_EQ(sprite->frame(), Stage::current()->frames().frame("turned.png"));
  sprite->setFrame(Stage::current()->frames().frame("plain.png"));
  EXPECT_EQ(sprite->contentSize(), Size(14, 10));

  // Capturing starts only now, so the single line counted below belongs to the failed lookup.
  LogCapture log;
  EXPECT_FALSE(sprite->setFrameName("absent.png"));
  EXPECT_EQ(sprite->contentSize(), Size(14, 10)) << "a missing frame leaves the picture";
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SpriteTest, MissingPicturesGiveNullAndOneLogLine) {
  struct Case {
    const char* what;
    std::function<Sprite*()> make;
    // The text the log line must contain, or null where the case passes a null pointer and no line
    // is expected.
    const char* named;
  };
  writeText(root_ / "broken.png", "\x89PNG but not really");
  const std::vector<Case> cases = {
      {"missing file", [] { return Sprite::create("absent.png"); }, "absent.png"},
      {"corrupt file", [] { return Sprite::create("broken.png"); }, "broken.png"},
      {"file outside the tree", [] { return Sprite::create("../ribbon.png"); }, "../ribbon.png"},
      {"unknown frame", [] { return Sprite::fromFrameName("absent.png"); }, "absent.png"},
      {"null frame", [] { return Sprite::fromFrame(nullptr); }, nullptr},
      {"null texture", [] { return Sprite::fromTexture(nullptr); }, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the count of one from including earlier cases' lines.
    LogCapture log;
    EXPECT_EQ(c.make(), nullptr) << c.what;
    if (!c.named) {
      EXPECT_TRUE(log.lines.empty()) << c.what << ": a programming error, not a file";
      continue;
    }
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].text.find(c.named), std::string::npos) << log.lines[0].text;
  }
}

}  // namespace
}  // namespace engine::gfxtest

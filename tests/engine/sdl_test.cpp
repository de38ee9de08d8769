// The SDL backend: design-to-pixel stretch, frame pacing, software pictures,
// the input pump, the window loop (on SDL's dummy video driver) and the
// program's own folder.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/sdl/frame_pacer.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/key_bindings.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/sdl_window.h"
#include "engine/sdl/software_canvas.h"
#include "engine/sdl/stderr_capture.h"
#include "engine/sdl/window_loop.h"
#include "support/stage_harness.h"

namespace engine {
namespace {

// ---------------------------------------------------------------- mapping

struct StretchCase {
  Size window;
};

// Builds the test name suffix, such as 1920x1080. GoogleTest accepts only letters, digits and
// underscores here and wants each name once, so the sizes are cut to whole numbers and two cases
// must not share a size.
std::string windowName(const ::testing::TestParamInfo<StretchCase>& c) {
  const Size& w = c.param.window;
  return std::to_string(static_cast<int>(w.width)) + "x" +
         std::to_string(static_cast<int>(w.height));
}

class DesignToPixel : public ::testing::TestWithParam<StretchCase> {};

// Design y grows upward and pixel y downward, which is why the design origin is expected at
// fraction (0, 1), the bottom left of the output. Each axis has its own scale: in a 1024 x 768
// window, design (240, 135) lands on pixel (0.25 * 1024, 0.75 * 768) = (256, 576).
TEST_P(DesignToPixel, StretchesEachAxisOverTheWholeOutput) {
  const Size design = Stage::kDefaultDesignSize;
  const Size w = GetParam().window;
  struct Probe {
    Vec2 design;
    float fx, fy;  // expected pixel as a fraction of the output, top-left origin
  };
  for (Probe p : {Probe{{0, 0}, 0, 1}, Probe{{960, 540}, 1, 0}, Probe{{480, 270}, 0.5f, 0.5f},
                  Probe{{240, 135}, 0.25f, 0.75f}, Probe{{960, 0}, 1, 1}}) {
    SDL_FPoint px = designToPixel(p.design, design, w);
    EXPECT_NEAR(px.x, p.fx * w.width, 1e-3) << p.design.x << "," << p.design.y;
    EXPECT_NEAR(px.y, p.fy * w.height, 1e-3) << p.design.x << "," << p.design.y;
  }
}

// Drawing uses designToPixel and input uses toDesign, so the two must cancel out or a click would
// miss what is shown under it. At 1920 x 1080, design (12, 34) goes to pixel (24, 1012) and must
// come back as (12, 34).
TEST_P(DesignToPixel, IsTheInverseOfTheStagesWindowMapping) {
  testing::StageHarness h;
  const Size w = GetParam().window;
  for (Vec2 p : {Vec2{12, 34}, Vec2{480, 270}, Vec2{959, 1}, Vec2{100, 500}}) {
    SDL_FPoint px = designToPixel(p, h.stage().designSize(), w);
    Vec2 back = h.stage().toDesign({px.x, px.y}, w);
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
}

// The first three sizes keep the design's shape at scales 1, 2 and 1/2. The others stretch the
// axes by different factors, so a mapping that used one scale for both, or left bars at the sides,
// would fail on them.
INSTANTIATE_TEST_SUITE_P(WindowSizes, DesignToPixel,
                         ::testing::Values(StretchCase{{960, 540}}, StretchCase{{1920, 1080}},
                                           StretchCase{{480, 270}}, StretchCase{{1024, 768}},
                                           StretchCase{{800, 600}}, StretchCase{{2560, 540}},
                                           StretchCase{{333, 777}}),
                         windowName);

// ---------------------------------------------------------------- pacing

struct FakeClock {
  double now = 100;
  // The returned function reads now through this, so a test moves time by changing the field after
  // the pacer is built. The FakeClock must stay where it is and outlive the pacer, which is why
  // the tests declare it first.
  FramePacer::Clock clock() {
    return [this] { return now; };
  }
};

struct PacingCase {
  const char* name;
  double tick;   // wall seconds between calls
  double total;  // wall seconds in all
  int expected;  // steps of 1/60 s in all
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, StepsFollowTheWallClock) {
  const PacingCase& c = GetParam();
  FakeClock fake;
  FramePacer pacer(fake.clock());
  int steps = 0;
  // The sum of many ticks carries rounding error. Sixty additions of 1/60 may end a hair below 1,
  // and without the small margin the loop would then make one call too many.
  for (double t = 0; t < c.total - 1e-9; t += c.tick) {
    // Time moves before the pacer is asked, so the first call already sees one full tick since the
    // pacer was built.
    fake.now += c.tick;
    steps += pacer.stepsDue(1.0 / 60);
  }
  EXPECT_EQ(steps, c.expected);
}

// The call rate and the step rate differ in most of these cases, so the pacer has to carry part
// steps from call to call. At 144 Hz, 144 calls share 60 steps and many return 0; at 30 Hz each
// call owes two; at 59 Hz, 118 calls must give 120 steps, so a few return 2. In the last case four
// calls give 15 steps each.
INSTANTIATE_TEST_SUITE_P(
    Displays, Pacing,
    ::testing::Values(PacingCase{"at60Hz", 1.0 / 60, 1, 60},
                      PacingCase{"at144Hz", 1.0 / 144, 1, 60},
                      PacingCase{"at30Hz", 1.0 / 30, 1, 60}, PacingCase{"at59Hz", 1.0 / 59, 2, 120},
                      PacingCase{"tenSeconds", 0.004, 10, 600},
                      // Each call is a stall longer than the clamp: 0.25 s of steps each.
                      PacingCase{"everyCallStalls", 1.0, 4, 60}),
    [](const ::testing::TestParamInfo<PacingCase>& c) { return std::string(c.param.name); });

TEST(Pacing, AStallIsClampedNotReplayed) {
  FakeClock fake;
  FramePacer pacer(fake.clock());
  fake.now += 1.0 / 60;
  EXPECT_EQ(pacer.stepsDue(1.0 / 60), 1);
  fake.now += 5.0;  // the process was stopped for five seconds
  // Five seconds would be 300 steps; the clamp allows 0.25 s * 60 = 15. The rest is dropped rather
  // than kept as a debt, so the next ordinary frame gives a single step again.
  EXPECT_EQ(pacer.stepsDue(1.0 / 60), 15);
  fake.now += 1.0 / 60;
  EXPECT_EQ(pacer.stepsDue(1.0 / 60), 1);
}

TEST(Pacing, ResetForgetsTheTimeSoFarAndABackwardClockGivesNothing) {
  FakeClock fake;
  FramePacer pacer(fake.clock());
  fake.now += 0.1;
  // The 0.1 s before this call would have been six steps. Reset takes the present reading as the
  // new start, so only time after it counts.
  pacer.reset();
  fake.now += 0.5 / 60;
  EXPECT_EQ(pacer.stepsDue(1.0 / 60), 0);
  // Going back yields no steps and doesn't cost the half step already gathered. The earlier
  // reading also becomes the new reference: the next half step counts at once, although the clock
  // still stands almost 3 s behind its highest value.
  fake.now -= 3;
  EXPECT_EQ(pacer.stepsDue(1.0 / 60), 0);
  fake.now += 0.5 / 60;
  EXPECT_EQ(pacer.stepsDue(1.0 / 60), 1);  // the two halves add up
}

// ---------------------------------------------------------------- pictures

// A node that shows a texture (the part uv of it) over its content size.
class Picture : public Node {
 public:
  // uv is given in fractions of the texture, and the default shows the whole of it. The arguments
  // travel through makeAutoreleased to init. The result is autoreleased, so it needs a parent or a
  // retain to outlast the pool's next drain.
  static Picture* create(Texture* texture, Size size, Rect uv = Rect(0, 0, 1, 1)) {
    return makeAutoreleased<Picture>(texture, size, uv);
  }
  bool init(Texture* texture, Size size, Rect uv) {
    uv_ = uv;
    texture_ = texture;
    // This is the picture's own reference, given back in the destructor. It lets a test pass
    // checker() straight in without holding the texture itself.
    texture_->retain();
    setContentSize(size);
    return true;
  }
  ~Picture() override {
    // The pointer is null until init has run, so a picture destroyed before that has nothing to
    // give back.
    if (texture_) texture_->release();
  }
  // The rectangle is in the node's own space, from its origin to its content size, and world does
  // the placing, turning and scaling. The tint comes from the node's colour, while alpha is the
  // opacity handed in by the caller.
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override {
    Color3 c = color();
    Size s = contentSize();
    renderer.drawTexturedRect(texture_, world, Rect(0, 0, s.width, s.height), uv_,
                              {c.r, c.g, c.b, opacity});
  }

 private:
  Texture* texture_ = nullptr;
  Rect uv_;
};

// A 64 x 64 picture in quarters: red, green on top; blue, white below.
Texture* checker() {
  constexpr int kSide = 64;
  const Color4 quarters[4] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  PixelBytes rgba;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      Color4 c = quarters[(y < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1)];
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return Texture::fromPixels(kSide, kSide, std::move(rgba), "checker");
}

// where is in design points with its origin at the bottom left, so Rect(100, 50, 200, 100) covers
// x from 100 to 300 and y from 50 to 150.
ColorLayer* box(Color4 colour, Rect where) {
  ColorLayer* layer = ColorLayer::create(colour);
  layer->setContentSize(where.size);
  layer->setPosition(where.origin);
  return layer;
}

// Design point -> canvas pixel of the 960 x 540 canvas.
Color4 at(const SoftwareCanvas& canvas, int x, int y) { return canvas.pixel(x, 539 - y); }

TEST(SoftwareCanvas, DrawsLayersWhereTheDesignPutsThemOverBlack) {
  testing::StageHarness h;
  h.scene()->addChild(box({200, 30, 40, 255}, Rect(100, 50, 200, 100)));
  h.scene()->addChild(box({0, 0, 255, 128}, Rect(250, 50, 100, 100)));  // half over the red
  auto canvas = SoftwareCanvas::create(h.stage().designSize());
  ASSERT_TRUE(canvas);
  canvas->draw(h.stage());
  EXPECT_EQ(canvas->surface()->w, 960);
  EXPECT_EQ(canvas->surface()->h, 540);
  EXPECT_EQ(at(*canvas, 5, 5), (Color4{0, 0, 0, 255}));
  EXPECT_EQ(at(*canvas, 150, 100), (Color4{200, 30, 40, 255}));
  EXPECT_EQ(at(*canvas, 100, 50), (Color4{200, 30, 40, 255}));  // bottom-left corner included
  // The covered range is half open: x 100 to 299 and y 50 to 149. Two boxes that share an edge
  // therefore neither overlap nor leave a gap.
  EXPECT_EQ(at(*canvas, 99, 100), (Color4{0, 0, 0, 255}));
  EXPECT_EQ(at(*canvas, 150, 150), (Color4{0, 0, 0, 255}));  // top edge excluded
  // Alpha 128 is about 0.502, so red keeps 200 * 0.498 = 100 and blue becomes 255 * 0.502 + 40 *
  // 0.498 = 148. The tolerance of 2 leaves room for the renderer's rounding.
  Color4 blended = at(*canvas, 275, 100);
  EXPECT_NEAR(blended.r, 100, 2);
  EXPECT_NEAR(blended.b, 148, 2);
  // x 320 lies past the red box, which ends at 300, so here the blue is mixed with the black
  // background alone.
  Color4 overBlack = at(*canvas, 320, 100);
  EXPECT_NEAR(overBlack.b, 128, 2);
  EXPECT_EQ(overBlack.r, 0);
}

TEST(SoftwareCanvas, TexturesAreTintedFadedRotatedAndMirrored) {
  testing::StageHarness h;
  Picture* plain = Picture::create(checker(), {100, 100});
  plain->setPosition(100, 100);
  Picture* mirrored = Picture::create(checker(), {100, 100});
  // With the anchor in the middle, the flip by scale -1 and the turn below happen in place, and
  // the position names the centre: this picture covers x 400 to 500 and y 100 to 200. An anchor at
  // the left edge would throw the mirrored picture out to the left of its position.
  mirrored->setAnchor({0.5f, 0.5f});
  mirrored->setPosition(450, 150);
  mirrored->setScaleX(-1);
  Picture* turned = Picture::create(checker(), {100, 100});
  turned->setAnchor({0.5f, 0.5f});
  turned->setPosition(650, 150);
  turned->setRotation(90);  // clockwise: the top-left quarter goes to the top right
  Picture* tinted = Picture::create(checker(), {100, 100});
  tinted->setPosition(100, 300);
  tinted->setColor({255, 0, 0});
  tinted->setOpacity(128);
  for (Node* n : {static_cast<Node*>(plain), static_cast<Node*>(mirrored),
                  static_cast<Node*>(turned), static_cast<Node*>(tinted)}) {
    h.scene()->addChild(n);
  }
  auto canvas = SoftwareCanvas::create(h.stage().designSize());
  ASSERT_TRUE(canvas);
  canvas->draw(h.stage());
  const Color4 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      white{255, 255, 255, 255};
  EXPECT_EQ(at(*canvas, 125, 175), red);
  EXPECT_EQ(at(*canvas, 175, 175), green);
  EXPECT_EQ(at(*canvas, 125, 125), blue);
  EXPECT_EQ(at(*canvas, 175, 125), white);
  EXPECT_EQ(at(*canvas, 425, 175), green);  // mirrored
  EXPECT_EQ(at(*canvas, 475, 175), red);
  EXPECT_EQ(at(*canvas, 675, 175), red);  // turned
  EXPECT_EQ(at(*canvas, 675, 125), green);
  EXPECT_EQ(at(*canvas, 625, 175), blue);
  Color4 fadedWhite = at(*canvas, 175, 325);  // white tinted red at half opacity over black
  EXPECT_NEAR(fadedWhite.r, 128, 2);
  EXPECT_EQ(fadedWhite.g, 0);
  // The tint multiplies channel by channel. Green (0, 255, 0) times red (255, 0, 0) leaves zero in
  // each channel, so this quarter is black at whatever opacity.
  Color4 fadedGreen = at(*canvas, 175, 375);
  EXPECT_EQ(fadedGreen.r, 0);
  EXPECT_EQ(fadedGreen.g, 0);
}

// A picture whose every texel says where it is: red the column's low byte,
// green its high byte, blue the row's low byte.
Texture* whereAmI(int width, int height) {
  PixelBytes rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {static_cast<uint8_t>(x & 255), static_cast<uint8_t>(x >> 8),
                               static_cast<uint8_t>(y), 255});
    }
  }
  return Texture::fromPixels(width, height, std::move(rgba), "where");
}

// The column of the picture a canvas pixel shows, as whereAmI wrote it.
int columnAt(const SoftwareCanvas& canvas, int x, int y) {
  // The reading is right only for a picture drawn untinted at full opacity, since a tint or a
  // blend would change the bytes. Red 44 and green 1 give 44 + 256 = 300.
  Color4 c = canvas.pixel(x, y);
  return c.r + 256 * c.g;
}

// The software renderer once drew big textured quads as two triangles that
// sheared along their diagonal, and crashed on some offsets of a wide picture
// (the scrolling background): every offset must show the picture whole,
// each pixel the texel a plain copy puts there.
TEST(SoftwareCanvas, AWidePictureScrolledAcrossTheScreenShowsEveryOffsetWhole) {
  testing::StageHarness h;
  auto canvas = SoftwareCanvas::create(h.stage().designSize());
  ASSERT_TRUE(canvas);
  // Three pictures are shown whole, one of them wider than the canvas. The last shows only texels
  // 320 to 1279, so an error in the uv offset would appear as a shift of its columns.
  const struct {
    int texture;  // texels across
    int shown;    // texels (and points) the quad shows
    int first;    // the first texel it shows
  } cases[] = {{1280, 1280, 0}, {1000, 1000, 0}, {960, 960, 0}, {1280, 960, 320}};
  for (auto c : cases) {
    const float w = static_cast<float>(c.texture);
    // For the last case this gives a start of 320 / 1280 = 0.25 and a width of 960 / 1280 = 0.75,
    // over the full height.
    Rect uv(static_cast<float>(c.first) / w, 0, static_cast<float>(c.shown) / w, 1);
    Picture* wide =
        Picture::create(whereAmI(c.texture, 540), {static_cast<float>(c.shown), 540}, uv);
    h.scene()->addChild(wide);
    // The walk starts with the picture wholly off the left side and goes on towards the right
    // edge. The step of 37.25 makes the fraction of x run through 0, 0.25, 0.5 and 0.75, so each
    // kind of rounding is met.
    for (float x = static_cast<float>(-c.shown); x <= 960; x += 37.25f) {
      wide->setPosition(x, 0);
      canvas->draw(h.stage());
      // The left edge goes to the nearest pixel, halves to the right: -1242.75 becomes -1243 and
      // -1205.5 becomes -1205. A plain cast would cut towards zero and be one off for many
      // negative positions.
      int left = static_cast<int>(std::floor(x + 0.5f));
      // Along both diagonals of the screen, where a shear shows first.
      for (int px = 0; px < 960; px += 24) {
        // Scales 0..959 to 0..539 for one diagonal and flips it for the other. At px 480 the rows
        // are 269 and 270, so near the centre the two lines almost meet.
        for (int py : {px * 539 / 959, 539 - px * 539 / 959}) {
          int column = px - left;
          if (column < 1 || column > c.shown - 2) continue;  // off the picture, or its edge
          // The column may be one texel off, as a sideways position with a fraction can fall on
          // either neighbour. The row gets no such slack, because the picture is exactly as high
          // as the canvas and stays at y 0.
          ASSERT_NEAR(columnAt(*canvas, px, py), c.first + column, 1)
              << c.shown << " of " << c.texture << " at x " << x << ", pixel " << px << "," << py;
          ASSERT_EQ(canvas->pixel(px, py).b, py & 255) << c.texture << " at x " << x;
        }
      }
    }
    // The next case must draw alone; a picture left in the scene would show through wherever the
    // new one doesn't cover it.
    wide->removeFromParent(true);
  }
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SoftwareCanvas, TheSameFrameGivesTheSameBytesFromAnyCanvas) {
  testing::StageHarness h;
  Texture* tex = checker();
  // Twenty pictures share one texture and differ in place, angle, scale and opacity, so the
  // comparison covers turned, scaled and blended edges. The largest opacity is 80 + 19 * 8 = 232,
  // which still fits the byte.
  for (int i = 0; i < 20; ++i) {
    Picture* p = Picture::create(tex, {60, 40});
    p->setAnchor({0.5f, 0.5f});
    p->setPosition(40.0f + i * 45, 100.0f + i * 17);
    p->setRotation(i * 13.0f);
    p->setScale(0.5f + i * 0.1f);
    p->setOpacity(static_cast<uint8_t>(80 + i * 8));
    h.scene()->addChild(p);
  }
  auto dir = std::filesystem::temp_directory_path() / "flipside_sdl_test";
  std::filesystem::create_directories(dir);
  std::vector<std::string> pictures;
  for (int round = 0; round < 2; ++round) {
    // A new canvas each time: the texture's device copy moves from one to the next.
    auto canvas = SoftwareCanvas::create(h.stage().designSize());
    ASSERT_TRUE(canvas);
    canvas->draw(h.stage());
    auto file = dir / ("same" + std::to_string(round) + ".png");
    ASSERT_TRUE(canvas->savePng(file.string()));
    pictures.push_back(fileBytes(file));
  }
  // Two failed reads would both be empty and compare equal, so the size is checked before the
  // contents.
  EXPECT_GT(pictures[0].size(), 100u);
  EXPECT_EQ(pictures[0], pictures[1]);
  std::filesystem::remove_all(dir);
}

// A half-transparent picture of odd size whose texels all differ.
Texture* oddShades(int width, int height) {
  PixelBytes rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                               static_cast<uint8_t>(x * y), static_cast<uint8_t>(40 + x * 5 + y)});
    }
  }
  return Texture::fromPixels(width, height, std::move(rgba), "odd shades");
}

// A software device drawing into a 960 x 540 RGBA32 picture of its own.
struct SoftwareDevice {
  SoftwareDevice()
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32)),
        device(SDL_CreateSoftwareRenderer(surface)) {}
  ~SoftwareDevice() {
    SDL_DestroyRenderer(device);
    SDL_FreeSurface(surface);
  }
  void clear() {
    SDL_SetRenderDrawColor(device, 30, 90, 160, 255);
    SDL_RenderClear(device);
  }
  std::string bytes() const {
    return {static_cast<const char*>(surface->pixels),
            static_cast<size_t>(surface->pitch * surface->h)};
  }
  SDL_Surface* surface;
  SDL_Renderer* device;
};

// An upright quad that shows the texels of source (mirrored by flip) over the
// pixels of target (origin top-left) of a 960 x 540 output.
struct UprightQuad {
  Vertex corners[4];
};
UprightQuad uprightQuad(const Texture& sheet, SDL_Rect source, SDL_FRect target, int flip,
                        Color4 tint) {
  const float texW = sheet.size().width, texH = sheet.size().height;
  float u0 = source.x / texW, u1 = (source.x + source.w) / texW;
  float v0 = source.y / texH, v1 = (source.y + source.h) / texH;
  if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  const float left = target.x, right = target.x + target.w;
  const float top = 540 - target.y, bottom = 540 - target.y - target.h;
  return {{{{left, bottom}, {u0, v1}, tint},
           {{right, bottom}, {u1, v1}, tint},
           {{right, top}, {u1, v0}, tint},
           {{left, top}, {u0, v0}, tint}}};
}

// SDL's software renderer makes scratch pictures for each mirrored copy; the
// renderer keeps its own mirrored copy instead, which must blend in exactly
// the pixels SDL's mirrored copy would, drawn once or again.
TEST(SdlRenderer, AMirroredQuadDrawsTheBytesOfSdlsOwnMirroredCopy) {
  testing::StageHarness h;
  Texture* sheet = oddShades(37, 23);
  sheet->retain();
  const struct {
    const char* what;
    SDL_Rect source;   // texels
    SDL_FRect target;  // pixels, origin top-left
    int flip;
    Color4 tint;
  } cases[] = {
      {"whole, across",
       {0, 0, 37, 23},
       {101, 57, 37, 23},
       SDL_FLIP_HORIZONTAL,
       {255, 255, 255, 255}},
      {"whole, upside down",
       {0, 0, 37, 23},
       {300, 200, 37, 23},
       SDL_FLIP_VERTICAL,
       {255, 255, 255, 255}},
      {"part, both ways",
       {3, 2, 19, 13},
       {500, 100, 19, 13},
       SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
       {255, 255, 255, 255}},
      {"part, stretched",
       {5, 1, 21, 17},
       {40, 300, 55, 31},
       SDL_FLIP_HORIZONTAL,
       {255, 255, 255, 255}},
      {"whole, tinted and faded",
       {0, 0, 37, 23},
       {700, 400, 37, 23},
       SDL_FLIP_VERTICAL,
       {200, 120, 255, 150}},
      {"whole, stretched, faded",
       {0, 0, 37, 23},
       {800, 20, 75, 45},
       SDL_FLIP_HORIZONTAL,
       {255, 255, 255, 99}},
      {"half off the screen",
       {0, 0, 37, 23},
       {-15, 530, 37, 23},
       SDL_FLIP_HORIZONTAL,
       {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    SoftwareDevice ours, sdls;
    {
      SdlRenderer renderer(ours.device, {960, 540}, ours.surface);
      const UprightQuad quad = uprightQuad(*sheet, c.source, c.target, c.flip, c.tint);
      for (int frame = 0; frame < 2; ++frame) {
        renderer.beginFrame();
        ours.clear();
        renderer.drawQuads(sheet, quad.corners, 1);
        SDL_RenderFlush(ours.device);
      }
      renderer.dropDeviceCopies();
    }
    SDL_Texture* copy =
        SDL_CreateTexture(sdls.device, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 37, 23);
    SDL_UpdateTexture(copy, nullptr, sheet->pixels().data(), 37 * 4);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(copy, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(copy, c.tint.a);
    sdls.clear();
    SDL_RenderCopyExF(sdls.device, copy, &c.source, &c.target, 0, nullptr,
                      static_cast<SDL_RendererFlip>(c.flip));
    SDL_RenderFlush(sdls.device);
    SDL_DestroyTexture(copy);
    EXPECT_TRUE(ours.bytes() == sdls.bytes()) << c.what;
  }
  sheet->release();
}

// On SDL's software renderer each way a picture is drawn (tinted, faded,
// stretched, stretched past the output's edges, mirrored) has a device copy
// or a scratch picture of its own, so that SDL need not work out its blit
// again each time the way changes; one frame of one picture drawn in every
// way, in turn, twice, is the frame SDL's own copies of a single device copy draw.
TEST(SdlRenderer, APictureDrawnEveryWayInTurnDrawsTheBytesOfSdlsOwnCopies) {
  testing::StageHarness h;
  Texture* sheet = oddShades(37, 23);
  sheet->retain();
  const Color4 white{255, 255, 255, 255}, tinted{200, 120, 255, 255}, faded{255, 255, 255, 99},
      both{90, 255, 40, 170};
  const struct {
    SDL_Rect source;
    SDL_FRect target;
    int flip;
    Color4 tint;
  } quads[] = {
      {{0, 0, 37, 23}, {101, 57, 37, 23}, SDL_FLIP_NONE, white},
      {{0, 0, 37, 23}, {121, 67, 37, 23}, SDL_FLIP_NONE, tinted},
      {{0, 0, 37, 23}, {141, 77, 37, 23}, SDL_FLIP_NONE, faded},
      {{5, 1, 21, 17}, {300, 200, 55, 31}, SDL_FLIP_NONE, both},
      {{0, 0, 37, 23}, {-30, -20, 111, 69}, SDL_FLIP_NONE, tinted},     // past the top left
      {{3, 2, 19, 13}, {900, 500, 95, 65}, SDL_FLIP_NONE, faded},       // past the bottom right
      {{0, 0, 37, 23}, {-40, 200, 1040, 60}, SDL_FLIP_NONE, white},     // past both sides
      {{0, 0, 37, 23}, {1000, 100, 74, 46}, SDL_FLIP_NONE, both},       // wholly off the output
      {{0, 0, 37, 23}, {-12, 400, 74, 46}, SDL_FLIP_HORIZONTAL, both},  // mirrored past an edge
      {{0, 0, 37, 23}, {131, 62, 37, 23}, SDL_FLIP_NONE, white},
  };
  SoftwareDevice ours, sdls;
  {
    SdlRenderer renderer(ours.device, {960, 540}, ours.surface);
    for (int frame = 0; frame < 2; ++frame) {
      renderer.beginFrame();
      ours.clear();
      for (const auto& q : quads) {
        renderer.drawQuads(sheet, uprightQuad(*sheet, q.source, q.target, q.flip, q.tint).corners,
                           1);
      }
      SDL_RenderFlush(ours.device);
    }
    renderer.dropDeviceCopies();
  }
  SDL_Texture* copy =
      SDL_CreateTexture(sdls.device, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 37, 23);
  SDL_UpdateTexture(copy, nullptr, sheet->pixels().data(), 37 * 4);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  sdls.clear();
  for (const auto& q : quads) {
    SDL_SetTextureColorMod(copy, q.tint.r, q.tint.g, q.tint.b);
    SDL_SetTextureAlphaMod(copy, q.tint.a);
    SDL_RenderCopyExF(sdls.device, copy, &q.source, &q.target, 0, nullptr,
                      static_cast<SDL_RendererFlip>(q.flip));
  }
  SDL_RenderFlush(sdls.device);
  SDL_DestroyTexture(copy);
  EXPECT_TRUE(ours.bytes() == sdls.bytes());
  sheet->release();
}

// Counts what SDL allocates between start() and stop(), passing every call on
// to the functions SDL had.
class SdlAllocations {
 public:
  SdlAllocations() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, free_);
  }
  ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  void start() { count_ = 0, counting_ = true; }
  long stop() { return counting_ = false, count_; }

 private:
  static void* countedMalloc(size_t n) { return count_ += counting_, malloc_(n); }
  static void* countedCalloc(size_t n, size_t size) {
    return count_ += counting_, calloc_(n, size);
  }
  static void* countedRealloc(void* p, size_t n) { return count_ += counting_, realloc_(p, n); }
  static inline SDL_malloc_func malloc_;
  static inline SDL_calloc_func calloc_;
  static inline SDL_realloc_func realloc_;
  static inline SDL_free_func free_;
  static inline long count_ = 0;
  static inline bool counting_ = false;
};

// A window makes the device copies of the store's pictures before its next
// frame, so that a picture first shown in play costs SDL nothing then, in
// whichever way it is drawn, and draws the same bytes as from a copy made
// when it is first drawn.
TEST(SdlRenderer, DeviceCopiesMadeAheadDrawTheBytesOfCopiesMadeAtFirstSight) {
  testing::StageHarness h;
  Texture* sheet = oddShades(37, 23);
  h.stage().textures().add("odd shades", sheet);
  Texture* other = oddShades(37, 23);  // drawn before, not in the store
  other->retain();
  const Color4 white{255, 255, 255, 255}, tinted{200, 120, 255, 255}, faded{255, 255, 255, 99},
      both{90, 255, 40, 170};
  const struct {
    const char* way;
    SDL_Rect source;
    SDL_FRect target;
    int flip;
    Color4 tint;
  } cases[] = {
      {"plain", {0, 0, 37, 23}, {101, 57, 37, 23}, SDL_FLIP_NONE, white},
      {"part of it", {3, 2, 19, 13}, {201, 57, 19, 13}, SDL_FLIP_NONE, white},
      {"tinted", {0, 0, 37, 23}, {121, 67, 37, 23}, SDL_FLIP_NONE, tinted},
      {"faded", {0, 0, 37, 23}, {141, 77, 37, 23}, SDL_FLIP_NONE, faded},
      {"stretched", {5, 1, 21, 17}, {300, 200, 55, 31}, SDL_FLIP_NONE, white},
      {"stretched past an edge", {0, 0, 37, 23}, {-30, -20, 111, 69}, SDL_FLIP_NONE, tinted},
      {"mirrored", {0, 0, 37, 23}, {400, 300, 37, 23}, SDL_FLIP_HORIZONTAL, faded},
      {"part of it mirrored", {3, 2, 19, 13}, {400, 300, 19, 13}, SDL_FLIP_VERTICAL, white},
      {"mirrored, stretched and tinted",
       {5, 1, 21, 17},
       {40, 300, 55, 31},
       SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
       both},
  };
  SdlAllocations sdlAllocations;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    const UprightQuad quad = uprightQuad(*sheet, c.source, c.target, c.flip, c.tint);
    std::string bytes[2];
    long allocations[2] = {0, 0};
    for (int ahead = 0; ahead < 2; ++ahead) {
      SoftwareDevice device;
      SdlRenderer renderer(device.device, {960, 540}, device.surface);
      // A frame of another picture first: SDL keeps its lists of commands from then.
      renderer.beginFrame();
      renderer.drawQuads(other, uprightQuad(*other, c.source, c.target, c.flip, c.tint).corners, 1);
      SDL_RenderFlush(device.device);
      if (ahead) renderer.prepareDeviceCopies(h.stage().textures());
      renderer.beginFrame();
      device.clear();
      SDL_RenderFlush(device.device);
      sdlAllocations.start();
      renderer.drawQuads(sheet, quad.corners, 1);
      SDL_RenderFlush(device.device);
      allocations[ahead] = sdlAllocations.stop();
      bytes[ahead] = device.bytes();
      renderer.dropDeviceCopies();
    }
    EXPECT_TRUE(bytes[0] == bytes[1]);
    EXPECT_GT(allocations[0], 0);
    EXPECT_EQ(allocations[1], 0);
  }
  other->release();
}

// A copy stretched far past the output's edges, more than a scratch picture
// may hold, is still drawn over all of the output it covers; one mirrored so
// large is left out rather than bought with a scratch picture of gigabytes.
TEST(SdlRenderer, ACopyTooLargeForTheScratchPictureNeverCostsItsSize) {
  testing::StageHarness h;
  Texture* sheet = oddShades(37, 23);
  sheet->retain();
  const Color4 tinted{200, 120, 255, 255};
  for (int flip : {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL}) {
    SCOPED_TRACE(flip);
    SoftwareDevice device;
    SdlRenderer renderer(device.device, {960, 540}, device.surface);
    renderer.beginFrame();
    device.clear();
    const SDL_FRect huge{-2000, -1700, 5000, 4000};  // 20 M pixels
    renderer.drawQuads(sheet, uprightQuad(*sheet, {0, 0, 37, 23}, huge, flip, tinted).corners, 1);
    SDL_RenderFlush(device.device);
    SoftwareDevice cleared;
    cleared.clear();
    SDL_RenderFlush(cleared.device);
    const std::string drawn = device.bytes(), clear = cleared.bytes();
    size_t changed = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) changed += drawn.compare(i, 4, clear, i, 4) != 0;
    if (flip == SDL_FLIP_NONE) {
      EXPECT_EQ(changed, drawn.size() / 4) << "every pixel shows the picture";
    } else {
      EXPECT_EQ(changed, 0u);
    }
    renderer.dropDeviceCopies();
  }
  sheet->release();
}

TEST(SoftwareCanvas, AnUnwritablePathFailsWithOneLine) {
  testing::StageHarness h;
  auto canvas = SoftwareCanvas::create(h.stage().designSize());
  ASSERT_TRUE(canvas);
  int lines = 0;
  // The sink goes in after the canvas exists, so lines logged while it was being created are not
  // counted. It holds a reference to the local counter and is replaced again before the test ends.
  log::setSink([&](LogLevel, const std::string&, const std::string&) { ++lines; });
  EXPECT_FALSE(canvas->savePng("/nonexistent-folder/x.png"));
  log::setSink({});
  EXPECT_EQ(lines, 1);
}

// ---------------------------------------------------------------- the program

// The launcher finds an installed asset tree from here, whatever the working
// folder: it must be where the binary is, not where it was started.
TEST(ProgramFolder, IsTheFolderOfTheRunningBinary) {
  const std::filesystem::path folder = programFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(std::filesystem::equivalent(
      folder, std::filesystem::canonical("/proc/self/exe").parent_path()))
      << folder;
}

// ---------------------------------------------------------------- library noise

// What a library prints on standard error while a device opens becomes debug
// lines of ours, and standard error is the terminal's again afterwards.
TEST(StderrCapture, TurnsRawLibraryLinesIntoDebugLinesAndPutsStandardErrorBack) {
  struct stat before {
  }, after{};
  ASSERT_EQ(fstat(STDERR_FILENO, &before), 0);
  std::vector<std::string> lines;
  log::setSink([&](LogLevel level, const std::string& tag, const std::string& text) {
    if (level == LogLevel::Debug) lines.push_back(tag + ": " + text);
  });
  // The level is lowered because the captured text arrives as debug lines, and is set to Info once
  // the capture is over.
  log::setMinimumLevel(LogLevel::Debug);
  {
    // The capture lives for this block only. Its end has to come before the second fstat, or the
    // descriptor would still point at the capture.
    StderrCapture quiet("audio");
    const char raw[] = "ALSA lib pcm.c:2666: Unknown PCM default\n\n";
    // The first text goes straight to the descriptor and the second through stdio, so a capture
    // that swapped only the stderr stream would miss one of them. The length leaves out the
    // terminating zero. The doubled newline makes an empty line, which must not become a log line.
    ASSERT_EQ(::write(STDERR_FILENO, raw, sizeof raw - 1), static_cast<ssize_t>(sizeof raw - 1));
    std::fputs("libpng error: Read Error\n", stderr);
  }
  log::setMinimumLevel(LogLevel::Info);
  log::setSink({});
  ASSERT_EQ(fstat(STDERR_FILENO, &after), 0);
  // Inode and device together identify the file behind a descriptor, so equal pairs show that
  // descriptor 2 leads to the same place as before the capture.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_dev, after.st_dev);
  EXPECT_EQ(lines, (std::vector<std::string>{"audio: ALSA lib pcm.c:2666: Unknown PCM default",
                                             "audio: libpng error: Read Error"}));
}

// ---------------------------------------------------------------- window

TEST(SdlWindow, StretchesTheDesignOverA4To3Window) {
  testing::StageHarness h;
  h.scene()->addChild(box({10, 200, 30, 255}, Rect(0, 0, 480, 270)));
  auto window = SdlWindow::open({1024, 768, false}, h.stage().designSize());
  ASSERT_TRUE(window) << "the dummy video driver opens windows";
  auto file = std::filesystem::temp_directory_path() / "flipside_window_stretch.png";
  ASSERT_TRUE(window->savePicture(h.stage(), file.string()));
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  ASSERT_TRUE(raw);
  // The loaded surface may have another pixel layout. RGBA32 puts the bytes in the order r, g, b,
  // a on any machine, which the pixel lambda below relies on. The conversion makes a new surface,
  // so both have to be freed.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(shot->w, 1024);
  ASSERT_EQ(shot->h, 768);
  auto pixel = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than width * 4, so the row offset must not be
    // worked out from the width.
    const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
    return Color4{p[0], p[1], p[2], p[3]};
  };
  const Color4 green{10, 200, 30, 255}, black{0, 0, 0, 255};
  // The box fills the lower left quarter of the design. Stretched, its right edge is 480 * 1024 /
  // 960 = 512 and its height 270 * 768 / 540 = 384, so green covers x 0 to 511 and y 384 to 767.
  // The four probes are a far corner and the pixels on both sides of the inner corner.
  EXPECT_EQ(pixel(0, 767), green);
  EXPECT_EQ(pixel(511, 384), green);
  EXPECT_EQ(pixel(512, 384), black);
  EXPECT_EQ(pixel(511, 383), black);
  SDL_FreeSurface(shot);
  std::filesystem::remove(file);
}

// ---------------------------------------------------------------- input pump

struct Heard {
  std::vector<std::pair<TouchPhase, Vec2>> touches;
  std::vector<KeyCode> keys;
};

// Both listeners are tied to the harness scene and write into heard by reference, so heard must
// still exist whenever a frame runs. Keys are noted on release only: a press alone leaves no trace
// in heard.keys.
void listen(testing::StageHarness& h, Heard& heard) {
  auto* touch = TouchListener::create();
  touch->onBegan = [&](const Touch& t) {
    heard.touches.push_back({TouchPhase::Began, t.location});
    return true;
  };
  touch->onMoved = [&](const Touch& t) {
    heard.touches.push_back({TouchPhase::Moved, t.location});
  };
  touch->onEnded = [&](const Touch& t) {
    heard.touches.push_back({TouchPhase::Ended, t.location});
  };
  Stage::current()->input().addListener(touch, h.scene());
  auto* keys = KeyListener::create();
  keys->onReleased = [&](KeyCode k) { heard.keys.push_back(k); };
  Stage::current()->input().addListener(keys, h.scene());
}

// The event starts zeroed and gets just the fields given here. x and y are window units from the
// top left, as SDL reports them, not design points.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL marks the key-downs it sends while a key is held with a non-zero repeat. The modifiers stay
// zero unless withMod sets them.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(InputPump, TheLeftButtonIsTouchZeroInDesignPoints) {
  testing::StageHarness h;
  Heard heard;
  listen(h, heard);
  InputPump pump(h.stage(), {});
  const Size window{1920, 1080};
  pump.handle(mouseMotion(10, 10), window);  // not held: no touch
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 200, SDL_BUTTON_RIGHT), window);
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 960, 540), window);
  pump.handle(mouseMotion(1000, 1080), window);
  pump.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 0), window);
  pump.handle(mouseMotion(500, 500), window);  // released: no touch
  h.frames(1);
  ASSERT_EQ(heard.touches.size(), 3u);
  // The window is twice the design, so (960, 540) halves to (480, 270). The y axis turns over: the
  // bottom row 1080 becomes 0, and the top left corner (0, 0) becomes (0, 540).
  EXPECT_EQ(heard.touches[0], (std::pair{TouchPhase::Began, Vec2{480, 270}}));
  EXPECT_EQ(heard.touches[1], (std::pair{TouchPhase::Moved, Vec2{500, 0}}));
  EXPECT_EQ(heard.touches[2], (std::pair{TouchPhase::Ended, Vec2{0, 540}}));
}

// A listener that took any key for the back key (the menu's) once quit the
// game on Space: the game's keys must reach only the button hook.
TEST(InputPump, GameKeysTapButtonsOnPressAndOnlyEscapeReachesTheListeners) {
  testing::StageHarness h;
  Heard heard;
  listen(h, heard);
  std::vector<KeyCode> buttons;
  PumpHooks hooks;
  hooks.keyToButton = [&](KeyCode k) { buttons.push_back(k); };
  InputPump pump(h.stage(), hooks);
  const Size window{960, 540};
  const struct {
    SDL_Keycode sym;
    KeyCode code;
  } gameKeys[] = {{SDLK_SPACE, KeyCode::Space},
                  {SDLK_UP, KeyCode::Up},
                  {SDLK_DOWN, KeyCode::Down},
                  {SDLK_s, KeyCode::S},
                  {SDLK_p, KeyCode::P},
                  {SDLK_RETURN, KeyCode::Enter},
                  {SDLK_KP_ENTER, KeyCode::Enter},
                  {SDLK_r, KeyCode::R}};
  std::vector<KeyCode> expected;
  for (auto k : gameKeys) {
    pump.handle(key(SDL_KEYDOWN, k.sym), window);
    pump.handle(key(SDL_KEYDOWN, k.sym, true), window);  // auto-repeat
    pump.handle(key(SDL_KEYUP, k.sym), window);
    expected.push_back(k.code);
  }
  pump.handle(key(SDL_KEYDOWN, SDLK_ESCAPE), window);
  pump.handle(key(SDL_KEYUP, SDLK_ESCAPE), window);
  pump.handle(key(SDL_KEYDOWN, SDLK_q), window);
  pump.handle(key(SDL_KEYUP, SDLK_q), window);
  h.frames(1);
  EXPECT_EQ(buttons, expected);
  EXPECT_EQ(heard.keys, std::vector<KeyCode>{KeyCode::Back});

  // A script's key takes the same path: down, then up.
  buttons.clear();
  heard.keys.clear();
  pump.pressKey(KeyCode::Space);
  pump.pressKey(KeyCode::Back);
  h.frames(1);
  EXPECT_EQ(buttons, std::vector<KeyCode>{KeyCode::Space});
  EXPECT_EQ(heard.keys, std::vector<KeyCode>{KeyCode::Back});
}

// The player's keys replace an action's own; a script's or a recording's key
// is the game's key whatever the bindings; a key being chosen for a setting
// reaches neither the buttons nor the listeners, its release included.
TEST(InputPump, BoundKeysStandForTheirActionsAndACaughtKeyForNothingElse) {
  testing::StageHarness h;
  Heard heard;
  listen(h, heard);
  std::vector<KeyCode> buttons;
  std::vector<HeardInput::Kind> told;
  PumpHooks hooks;
  hooks.keyToButton = [&](KeyCode k) { buttons.push_back(k); };
  hooks.heard = [&](const HeardInput& input) { told.push_back(input.kind); };
  InputPump pump(h.stage(), hooks);
  settings::Settings bound;
  bound.keysOf(settings::Action::Jump) = {"W"};
  bound.keysOf(settings::Action::Back) = {"Backspace"};
  pump.setBindings(KeyBindings(bound));
  const Size window{960, 540};
  for (SDL_Keycode sym : {SDLK_w, SDLK_SPACE, SDLK_UP, SDLK_s, SDLK_ESCAPE, SDLK_BACKSPACE}) {
    pump.handle(key(SDL_KEYDOWN, sym), window);
    pump.handle(key(SDL_KEYUP, sym), window);
  }
  pump.pressKey(KeyCode::Up);  // a script's "key up"
  h.frames(1);
  EXPECT_EQ(buttons, (std::vector<KeyCode>{KeyCode::Space, KeyCode::S, KeyCode::Up}));
  EXPECT_EQ(heard.keys, std::vector<KeyCode>{KeyCode::Back});

  buttons.clear();
  heard.keys.clear();
  told.clear();
  std::vector<SDL_Keycode> caught;
  pump.catchNextKey([&](SDL_Keycode sym) { caught.push_back(sym); });
  pump.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE), window);
  pump.handle(key(SDL_KEYUP, SDLK_BACKSPACE), window);
  pump.handle(key(SDL_KEYDOWN, SDLK_w), window);  // the catch is over: a jump
  pump.catchNextKey(nullptr);                     // a catch given up catches nothing
  pump.handle(key(SDL_KEYDOWN, SDLK_s), window);
  h.frames(1);
  EXPECT_EQ(caught, std::vector<SDL_Keycode>{SDLK_BACKSPACE});
  EXPECT_EQ(buttons, (std::vector<KeyCode>{KeyCode::Space, KeyCode::S}));
  EXPECT_TRUE(heard.keys.empty());
  EXPECT_EQ(told,
            (std::vector<HeardInput::Kind>{HeardInput::Kind::KeySym, HeardInput::Kind::KeyDown,
                                           HeardInput::Kind::KeyDown}));
}

// What a recording of a game keeps: every input the pump acts on, in order,
// touches in design points, and nothing it ignores (repeats, other keys and
// buttons, a restore that is no return).
TEST(InputPump, TheHeardHookHearsEveryInputThePumpActsOn) {
  testing::StageHarness h;
  using Kind = HeardInput::Kind;
  std::vector<std::string> heard;
  PumpHooks hooks;
  // Each input becomes one line of text: the number of its kind, then phase and point for a touch
  // or the key code for a key. Other kinds are the number alone. Points are cut to whole numbers,
  // which loses nothing with the coordinates used below.
  hooks.heard = [&](const HeardInput& in) {
    std::string line = std::to_string(static_cast<int>(in.kind));
    if (in.kind == Kind::Touch) {
      line += " " + std::to_string(static_cast<int>(in.phase)) + " " +
              std::to_string(static_cast<int>(in.point.x)) + "," +
              std::to_string(static_cast<int>(in.point.y));
    }
    if (in.kind == Kind::KeyDown || in.kind == Kind::KeyUp) {
      line += " key " + std::to_string(static_cast<int>(in.key));
    }
    heard.push_back(line);
  };
  std::vector<KeyCode> buttons;
  hooks.keyToButton = [&](KeyCode k) { buttons.push_back(k); };
  InputPump pump(h.stage(), hooks);
  const Size window{1920, 1080};
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), window);
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 960, 540), window);
  pump.handle(mouseMotion(1000, 1080), window);
  pump.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 0), window);
  pump.handle(key(SDL_KEYDOWN, SDLK_SPACE), window);
  pump.handle(key(SDL_KEYDOWN, SDLK_SPACE, true), window);
  pump.handle(key(SDL_KEYUP, SDLK_SPACE), window);
  pump.handle(key(SDL_KEYDOWN, SDLK_q), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), window);
  // A recorded key comes back one edge at a time, the back key's release alone reaching listeners.
  pump.keyDown(KeyCode::Back);
  pump.keyUp(KeyCode::Back);
  pump.keyDown(KeyCode::Down);
  // This lambda and keyLine build lines in the same format as the hook above, so a change to one
  // side needs the same change on the other.
  auto touch = [](TouchPhase p, const char* at) {
    return std::to_string(static_cast<int>(Kind::Touch)) + " " +
           std::to_string(static_cast<int>(p)) + " " + at;
  };
  auto keyLine = [](Kind k, KeyCode c) {
    return std::to_string(static_cast<int>(k)) + " key " + std::to_string(static_cast<int>(c));
  };
  // Five of the thirteen handled events leave no line: the right button, the repeat, q, the
  // restore with no minimise before it and the gained focus. The other eight, plus the three
  // direct key calls, make eleven.
  std::vector<std::string> expected = {
      touch(TouchPhase::Began, "480,270"),
      touch(TouchPhase::Moved, "500,0"),
      touch(TouchPhase::Ended, "0,540"),
      keyLine(Kind::KeyDown, KeyCode::Space),
      keyLine(Kind::KeyUp, KeyCode::Space),
      std::to_string(static_cast<int>(Kind::Background)),
      std::to_string(static_cast<int>(Kind::Foreground)),
      std::to_string(static_cast<int>(Kind::FocusLost)),
      keyLine(Kind::KeyDown, KeyCode::Back),
      keyLine(Kind::KeyUp, KeyCode::Back),
      keyLine(Kind::KeyDown, KeyCode::Down),
  };
  // No frame is run in this test, so both hooks have to be called inside handle, keyDown and keyUp
  // themselves, not at the next step.
  EXPECT_EQ(heard, expected);
  // Back goes to the heard hook but not to the button hook, even when it comes through keyDown.
  EXPECT_EQ(buttons, (std::vector<KeyCode>{KeyCode::Space, KeyCode::Down}));
}

TEST(InputPump, ALostFocusIsToldOnceAndTheGainIsNot) {
  testing::StageHarness h;
  int lost = 0;
  PumpHooks hooks;
  hooks.focusLost = [&] { ++lost; };
  InputPump pump(h.stage(), hooks);
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {960, 540});
  EXPECT_EQ(lost, 0);
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {960, 540});
  EXPECT_EQ(lost, 1);
}

// The cursor goes while the game's keys are played and comes back with the mouse.
TEST(InputPump, TheCursorHidesWhilePlayingWithTheKeyboard) {
  testing::StageHarness h;
  InputPump pump(h.stage(), {});
  const Size window{960, 540};
  EXPECT_TRUE(pump.wantsCursor());
  pump.handle(key(SDL_KEYDOWN, SDLK_q), window);  // not one of the game's keys
  EXPECT_TRUE(pump.wantsCursor());
  pump.handle(key(SDL_KEYDOWN, SDLK_SPACE), window);
  EXPECT_FALSE(pump.wantsCursor());
  pump.handle(key(SDL_KEYUP, SDLK_SPACE), window);
  EXPECT_FALSE(pump.wantsCursor());
  // No button is held, so this motion makes no touch, yet it brings the cursor back. The right
  // button below does the same: showing the cursor doesn't depend on whether the pump acts on the
  // event as input.
  pump.handle(mouseMotion(5, 5), window);
  EXPECT_TRUE(pump.wantsCursor());
  pump.handle(key(SDL_KEYDOWN, SDLK_ESCAPE), window);
  EXPECT_FALSE(pump.wantsCursor());
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), window);
  EXPECT_TRUE(pump.wantsCursor());
}

TEST(InputPump, MinimiseAndRestoreCallTheAppOnceEachAndCloseQuits) {
  testing::StageHarness h;
  std::vector<std::string> calls;
  PumpHooks hooks;
  hooks.enteredBackground = [&] { calls.push_back("background"); };
  hooks.willEnterForeground = [&] { calls.push_back("foreground"); };
  InputPump pump(h.stage(), hooks);
  const Size window{960, 540};
  pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), window);  // after a maximise: not a return
  pump.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), window);
  EXPECT_TRUE(pump.inBackground());
  // A second minimise without a restore between is ignored, as is the second restore below. Each
  // hook therefore runs once per real change, and the app's background and foreground calls stay
  // paired.
  pump.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), window);
  pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), window);
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
  EXPECT_FALSE(pump.quitRequested());
  pump.handle(windowEvent(SDL_WINDOWEVENT_CLOSE), window);
  EXPECT_TRUE(pump.quitRequested());
}

// ---------------------------------------------------------------- loop

TEST(WindowLoop, StepsTheStageUntilStoppedAndEndsWhenTheWindowCloses) {
  testing::StageHarness h;
  auto window = SdlWindow::open({}, h.stage().designSize());
  ASSERT_TRUE(window);
  WindowLoop loop(h.stage(), *window, {});
  // The callback needs the loop itself, so it is set after construction. It tests for equality,
  // which works because the fresh stage starts below three frames; stop must then take effect
  // before a fourth step.
  loop.setAfterStep([&] {
    if (h.stage().frameCount() == 3) loop.stop();
  });
  loop.run();
  EXPECT_EQ(h.stage().frameCount(), 3u);

  WindowLoop closing(h.stage(), *window, {});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The event is in the queue before run starts, so this loop must see it and end before its first
  // step: the frame count stays at 3. The earlier stop belonged to the other loop and doesn't
  // carry over.
  SDL_PushEvent(&quit);
  closing.run();
  EXPECT_TRUE(closing.pump().quitRequested());
  EXPECT_EQ(h.stage().frameCount(), 3u);
}

// Pushes events, then runs a loop on the window for one step: the events go
// through the loop as a window's would.
void oneTurn(SdlWindow& window, testing::StageHarness& h, const PumpHooks& hooks,
             std::initializer_list<SDL_Event> events) {
  for (SDL_Event e : events) SDL_PushEvent(&e);
  WindowLoop loop(h.stage(), window, hooks);
  // The target is counted from the present frame because a test may call this several times on one
  // stage. The checks after a call rely on the pushed events having been handled by the time this
  // one step is done.
  const uint64_t until = h.stage().frameCount() + 1;
  loop.setAfterStep([&] {
    if (h.stage().frameCount() >= until) loop.stop();
  });
  loop.run();
}

struct ClickCase {
  Size window;  // window units
  Vec2 click;   // where the mouse goes down, in window units from the top left
  Vec2 design;  // the design point under it
};

class ResizedWindow : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ResizedWindow, AClickLandsOnTheDesignPointUnderIt) {
  const ClickCase& c = GetParam();
  testing::StageHarness h;
  Heard heard;
  listen(h, heard);
  auto window = SdlWindow::open({}, h.stage().designSize());
  ASSERT_TRUE(window);
  // The size changes after opening, so the loop has to map clicks with the window's present size
  // and not the one it was opened with.
  SDL_SetWindowSize(window->window(), static_cast<int>(c.window.width),
                    static_cast<int>(c.window.height));
  // Stops here if the driver didn't take the size, since the expected points would mean nothing
  // for another one.
  ASSERT_EQ(window->size(), c.window);
  const int x = static_cast<int>(c.click.x), y = static_cast<int>(c.click.y);
  oneTurn(*window, h, {},
          {mouseButton(SDL_MOUSEBUTTONDOWN, x, y), mouseButton(SDL_MOUSEBUTTONUP, x, y)});
  ASSERT_EQ(heard.touches.size(), 2u);
  EXPECT_NEAR(heard.touches[0].second.x, c.design.x, 1e-3);
  EXPECT_NEAR(heard.touches[0].second.y, c.design.y, 1e-3);
}

// Each design point follows from its click: for 800 x 600, x is 200 * 960 / 800 = 240 and y is
// (600 - 450) * 540 / 600 = 135. The 333 x 777 click is picked so that odd factors still give
// whole numbers, 111 * 960 / 333 = 320 and 518 * 540 / 777 = 360.
INSTANTIATE_TEST_SUITE_P(Loop, ResizedWindow,
                         ::testing::Values(ClickCase{{960, 540}, {480, 270}, {480, 270}},
                                           ClickCase{{1920, 1080}, {960, 540}, {480, 270}},
                                           ClickCase{{1280, 540}, {1280, 0}, {960, 540}},
                                           ClickCase{{800, 600}, {200, 450}, {240, 135}},
                                           ClickCase{{640, 1080}, {320, 1080}, {480, 0}},
                                           ClickCase{{333, 777}, {111, 259}, {320, 360}}),
                         [](const ::testing::TestParamInfo<ClickCase>& c) {
                           return std::to_string(static_cast<int>(c.param.window.width)) + "x" +
                                  std::to_string(static_cast<int>(c.param.window.height));
                         });

// Takes the event by value and returns the changed copy, so it can wrap key() in place. The
// modifier travels inside the event, and no separate event for the Alt key is needed.
SDL_Event withMod(SDL_Event e, Uint16 mod) {
  e.key.keysym.mod = mod;
  return e;
}

TEST(WindowLoop, F11AndAltEnterSwitchFullScreenAndReachNoButton) {
  testing::StageHarness h;
  auto window = SdlWindow::open({}, h.stage().designSize());
  ASSERT_TRUE(window);
  std::vector<KeyCode> buttons;
  PumpHooks hooks;
  hooks.keyToButton = [&](KeyCode k) { buttons.push_back(k); };
  ASSERT_FALSE(window->isFullscreen());
  oneTurn(*window, h, hooks, {key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYUP, SDLK_F11)});
  EXPECT_TRUE(window->isFullscreen());
  // oneTurn builds a new loop each time, so this one knows nothing of the earlier press and the
  // event's repeat flag alone tells it that the key is held. Taken as a press, it would switch
  // full screen off again.
  oneTurn(*window, h, hooks, {key(SDL_KEYDOWN, SDLK_F11, true)});  // held: one switch only
  EXPECT_TRUE(window->isFullscreen());
  oneTurn(*window, h, hooks, {withMod(key(SDL_KEYDOWN, SDLK_RETURN), KMOD_LALT)});
  EXPECT_FALSE(window->isFullscreen());
  oneTurn(*window, h, hooks, {key(SDL_KEYDOWN, SDLK_RETURN)});  // Enter alone is the game's
  EXPECT_FALSE(window->isFullscreen());
  // The single Enter is the one sent without Alt; a leak of F11 or of Alt+Enter would add an
  // entry.
  EXPECT_EQ(buttons, std::vector<KeyCode>{KeyCode::Enter});
}

}  // namespace
}  // namespace engine

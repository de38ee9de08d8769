// A game controller playing the game through the binary, headless: each
// button, the D-pad and the stick do what the key they stand for does on the
// screen that is up, and the badges beside the buttons follow the last input.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

using engine::testing::TracedRun;

// A new player's profile past the tutorial, with stamina, a skill and a revive.
const std::string kProfile =
    "--set isFirstGame=false --set tiliCount=3 --set skillCount=1 --set fuhuocount=1";

TracedRun play(const std::string& script) {
  engine::testing::TempFolder folder;
  return engine::testing::runScript(folder.path() / "profile", script + "12 quit\n", kProfile);
}

// The trace without the badges' lines, which only a controller's input writes.
std::string withoutBadges(const TracedRun& run) {
  std::string kept;
  for (const nlohmann::json& line : run.lines) {
    if (line.is_object() && line.value("ev", "") == "badges") continue;
    kept += line.dump() + "\n";
  }
  return kept;
}

struct PadCase {
  const char* name;
  std::string before;  // what brings the screen up
  std::string pad;     // the controller's line
  std::string key;     // the key line it stands for; empty when it does nothing
};

void PrintTo(const PadCase& c, std::ostream* out) { *out << c.name; }

class PadPlays : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadPlays, AsTheKeyItStandsFor) {
  const PadCase& c = GetParam();
  TracedRun withPad = play(c.before + c.pad);
  TracedRun withKey = play(c.before + c.key);
  TracedRun without = play(c.before);
  ASSERT_EQ(withPad.exitCode, 0) << withPad.text;
  // Whole traces compared; only a verdict is printed, they are long.
  EXPECT_TRUE(withoutBadges(withPad) == withoutBadges(withKey)) << "the button acts as the key";
  if (c.key.empty()) {
    EXPECT_TRUE(withoutBadges(withPad) == withoutBadges(without)) << "the button does nothing here";
  } else {
    EXPECT_FALSE(withoutBadges(withKey) == withoutBadges(without)) << "the key does something here";
  }
}

// The menu; the start panel at 3 s; a run from 4.2 s; the runner meets the
// first spikes at 7.75 s and the revive panel is up from 8.2 s.
const std::string kMenu;
const std::string kStartPanel = "0.3 key enter\n";
const std::string kRun = "0.3 key enter\n3 key enter\n";
const std::string kPaused = kRun + "5 key pause\n";

INSTANTIATE_TEST_SUITE_P(
    Screens, PadPlays,
    ::testing::Values(PadCase{"MenuAStarts", kMenu, "0.3 pad a\n", "0.3 key enter\n"},
                      PadCase{"MenuStartStarts", kMenu, "0.3 pad start\n", "0.3 key enter\n"},
                      PadCase{"MenuBQuits", kMenu, "0.3 pad b\n", "0.3 key back\n"},
                      PadCase{"MenuBackQuits", kMenu, "0.3 pad back\n", "0.3 key back\n"},
                      PadCase{"MenuXDoesNothing", kMenu, "0.3 pad x\n", ""},
                      PadCase{"MenuStickDoesNothing", kMenu, "0.3 pad-axis lefty -1\n", ""},
                      PadCase{"StartPanelAStarts", kStartPanel, "3 pad a\n", "3 key enter\n"},
                      PadCase{"StartPanelBGoesBack", kStartPanel, "3 pad b\n", "3 key back\n"},
                      PadCase{"RunAJumps", kRun, "5 pad a\n", "5 key jump\n"},
                      PadCase{"RunDpadUpJumps", kRun, "5 pad dpup\n", "5 key up\n"},
                      PadCase{"RunStickUpJumps", kRun, "5 pad-axis lefty -1\n", "5 key up\n"},
                      PadCase{"RunBFlips", kRun, "5 pad b\n", "5 key down\n"},
                      PadCase{"RunDpadDownFlips", kRun, "5 pad dpdown\n", "5 key down\n"},
                      PadCase{"RunStickDownFlips", kRun, "5 pad-axis lefty 0.8\n", "5 key down\n"},
                      PadCase{"RunXFiresTheSkill", kRun, "5 pad x\n", "5 key skill\n"},
                      PadCase{"RunStartPauses", kRun, "5 pad start\n", "5 key pause\n"},
                      PadCase{"RunBackPauses", kRun, "5 pad back\n", "5 key back\n"},
                      PadCase{"RunYDoesNothing", kRun, "5 pad y\n", ""},
                      PadCase{"RunHeldButtonActsOnce", kRun,
                              "5 pad-press a\n6 pad-press a\n7 pad-release a\n", "5 key jump\n"},
                      PadCase{"RunStickHeldJumpsOnce", kRun,
                              "5 pad-axis lefty -1\n5.5 pad-axis lefty -0.4\n6 pad-axis lefty -1\n",
                              "5 key up\n"},
                      PadCase{"RunStickBackInTheMiddleJumpsAgain", kRun,
                              "5 pad-axis lefty -1\n5.5 pad-axis lefty 0\n6 pad-axis lefty -1\n",
                              "5 key up\n6 key up\n"},
                      PadCase{"PausedAResumes", kPaused, "6 pad a\n", "6 key enter\n"},
                      PadCase{"PausedStartResumes", kPaused, "6 pad start\n", "6 key enter\n"},
                      PadCase{"ReviveYRevives", kRun, "9 pad y\n", "9 key revive\n"},
                      PadCase{"ReviveAReplays", kRun, "9 pad a\n", "9 key enter\n"}),
    [](const auto& p) { return p.param.name; });

std::vector<std::string> badgeSets(const TracedRun& run) {
  std::vector<std::string> sets;
  for (const nlohmann::json& line : run.events("badges")) sets.push_back(line["set"]);
  return sets;
}

TEST(PadBadges, FollowTheLastInputAndATouchChangesNothing) {
  TracedRun run = play(
      "0.2 pad-press x\n0.3 pad-release x\n1 key enter\n1.5 tap 10 10\n"
      "2 pad-axis leftx 1\n2.5 pad-axis lefty 0.9\n3 key back\n");
  ASSERT_EQ(run.exitCode, 0) << run.text;
  EXPECT_EQ(badgeSets(run), (std::vector<std::string>{"controller", "keys", "controller", "keys"}));
  const auto lines = run.events("badges");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1]["t"], 1.0);
  EXPECT_EQ(lines[2]["t"], 2.5) << "the stick counts once it crosses, not the side axis";
}

// The mean colour of a small square of a picture (pixels, top-left origin).
SDL_Color colourAt(const std::filesystem::path& picture, int x, int y) {
  SDL_Surface* loaded = IMG_Load(picture.c_str());
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  int sum[3] = {};
  for (int row = y; row < y + 3; ++row) {
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + x * 4;
    for (int col = 0; col < 3; ++col, pixel += 4) {
      for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
    }
  }
  SDL_FreeSurface(rgba);
  return {static_cast<Uint8>(sum[0] / 9), static_cast<Uint8>(sum[1] / 9),
          static_cast<Uint8>(sum[2] / 9), 255};
}

// Beside the jump button: the cream of the Space key's cap, or the green of
// the controller's A; and the pause button's P cap, or the grey of Start.
TEST(PadBadges, TheRunsButtonsWearTheKeysOrTheControllersButtons) {
  struct Spot {
    int x, y;  // on a cap's face, clear of its name
    SDL_Color colour;
  };
  constexpr SDL_Color kCream{0xFF, 0xF6, 0xE0, 255};
  const std::vector<Spot> keySpots = {{778, 383, kCream}, {818, 74, kCream}};
  const std::vector<Spot> padSpots = {{786, 386, {0x4C, 0xC3, 0x6B, 255}},  // A
                                      {817, 70, {0x8C, 0x95, 0xA8, 255}}};  // Start
  engine::testing::TempFolder folder;
  for (const char* set : {"keys", "controller"}) {
    SCOPED_TRACE(set);
    const bool pad = std::string(set) == "controller";
    const std::filesystem::path picture = folder.path() / (std::string(set) + ".png");
    TracedRun run = engine::testing::runScript(
        folder.path() / set, pad ? "0.3 pad a\n3 pad a\n" : "0.3 key enter\n3 key enter\n",
        kProfile + " --screenshot " + picture.string() + "@4.5");
    ASSERT_EQ(run.exitCode, 0) << run.text;
    for (const Spot& spot : pad ? padSpots : keySpots) {
      const SDL_Color want = spot.colour;
      const SDL_Color got = colourAt(picture, spot.x, spot.y);
      EXPECT_NEAR(got.r, want.r, 24) << spot.x << "," << spot.y;
      EXPECT_NEAR(got.g, want.g, 24) << spot.x << "," << spot.y;
      EXPECT_NEAR(got.b, want.b, 24) << spot.x << "," << spot.y;
    }
  }
}

// The darkest pixel's brightness (the mean of its three colours) in a
// rectangle of a picture (pixels, top-left origin).
int darkestIn(const std::filesystem::path& picture, SDL_Rect area) {
  SDL_Surface* loaded = IMG_Load(picture.c_str());
  if (!loaded) return -1;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  int darkest = 255;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + area.x * 4;
    for (int x = 0; x < area.w; ++x, pixel += 4) {
      darkest = std::min(darkest, (pixel[0] + pixel[1] + pixel[2]) / 3);
    }
  }
  SDL_FreeSurface(rgba);
  return darkest;
}

// A key does nothing while its button cannot act: the start panel's Enter
// cap (its outline and its name) fades with the start button when there is
// no stamina to start with.
TEST(KeyBadges, FadeWithTheirButtonWhileItCannotAct) {
  engine::testing::TempFolder folder;
  int darkest[2] = {};  // by whether there is stamina
  for (int stamina : {0, 3}) {
    const std::filesystem::path picture =
        folder.path() / ("stamina" + std::to_string(stamina) + ".png");
    TracedRun run = engine::testing::runScript(
        folder.path() / std::to_string(stamina), "0.3 key enter\n3 quit\n",
        "--set isFirstGame=false --set tiliCount=" + std::to_string(stamina) + " --screenshot " +
            picture.string() + "@2.5");
    ASSERT_EQ(run.exitCode, 0) << run.text;
    darkest[stamina > 0] = darkestIn(picture, {656, 336, 51, 10});  // the Enter cap's top
  }
  EXPECT_LT(darkest[1], 50) << "a live button's cap has a dark outline";
  EXPECT_GT(darkest[0], darkest[1] + 30) << "a dimmed button's cap is faint";
}

}  // namespace

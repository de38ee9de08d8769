// Checks the level maps of a built asset tree: every regular and transit map
// passable from every running entry, the tutorial's two maps teachable.
//
//   mapcheck ASSET_DIR [--margin M] [MAP...]  check all maps, or the ones named,
//                                             hazards grown by M points (default 2)
//   mapcheck ASSET_DIR --plan MAP             print one passing press sequence of a map
//
// Exits with 1 when a map fails, 2 on bad arguments.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "checker/map_checker_reader.h"
#include "engine/base/assets.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"

namespace {

std::string mapPath(int index) { return "map/map" + std::to_string(index) + ".tmx"; }

std::optional<map_checker::MapLayout> read(int index, bool firstGame) {
  std::vector<std::string> problems;
  auto layout = map_checker::readMapLayout(mapPath(index), {firstGame}, problems);
  for (const std::string& p : problems) std::printf("problem: %s\n", p.c_str());
  if (!problems.empty()) return std::nullopt;
  return layout;
}

int printPlan(int index) {
  auto layout = read(index, false);
  if (!layout) return 1;
  auto hazards = map_checker::hazardsOf(*layout);
  map_checker::PlanStart start;
  start.x = -map_checker::kHandoverLead;
  auto plan = map_checker::findPlan(start, hazards, {layout->width - map_checker::kHandoverLead});
  if (!plan.found) {
    std::printf("map %d: no plan; stopped at x = %.0f\n", index, plan.reachedX);
    return 1;
  }
  for (size_t i = 0; i < plan.presses.size(); ++i) {
    if (plan.presses[i] == map_checker::Press::None) continue;
    float x = start.x + static_cast<float>(plan.frames[i]) * map_checker::kFrameScroll;
    std::printf("%s at x = %.0f\n", map_checker::pressName(plan.presses[i]), x);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Stage stage;  // owns the frame cache the item sheet goes into
  if (argc < 2) {
    std::fprintf(stderr, "usage: mapcheck ASSET_DIR [MAP...] | mapcheck ASSET_DIR --plan MAP\n");
    return 2;
  }
  engine::assets::setRoot(argv[1]);
  if (!engine::Stage::current()->frames().addSheet("item/item.plist")) return 2;
  if (argc == 4 && std::string(argv[2]) == "--plan") return printPlan(std::atoi(argv[3]));
  std::vector<int> wanted;
  map_checker::CheckOptions options;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--margin" && i + 1 < argc) {
      options.margin = static_cast<float>(std::atof(argv[++i]));
    } else {
      wanted.push_back(std::atoi(argv[i]));
    }
  }
  if (wanted.empty()) {
    for (int i = 0; i < 24; ++i) wanted.push_back(i);
  }
  int failures = 0;
  bool tutorialDone = false;
  for (int index : wanted) {
    map_checker::Verdict verdict;
    if (index <= 1) {
      if (tutorialDone) continue;
      tutorialDone = true;
      auto first = read(0, true);
      auto second = read(1, true);
      if (!first || !second) {
        ++failures;
        continue;
      }
      verdict = map_checker::checkTutorial(*first, *second, options);
      std::printf("tutorial: %s\n", verdict.passed ? "ok" : verdict.message.c_str());
    } else {
      auto layout = read(index, false);
      if (!layout) {
        ++failures;
        continue;
      }
      verdict = map_checker::checkMap(*layout, options);
      std::printf("map %d: %s\n", index, verdict.passed ? "ok" : verdict.message.c_str());
    }
    if (!verdict.passed) ++failures;
  }
  return failures ? 1 : 0;
}

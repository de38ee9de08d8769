// --check-map: the passability checker on a map maker's file.
#include <cstdio>

#include "checker/map_checker.h"
#include "checker/map_checker_reader.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "map_maker.h"

namespace flipside {
namespace {

// The presses of one way through from the top, each at the time the map's
// left edge has passed the runner by then (negative: before it comes).
void printWayThrough(const map_checker::MapLayout& layout) {
  using namespace map_checker;
  std::vector<Hazard> hazards = hazardsOf(layout);
  PlanStart start;
  start.x = -kHandoverLead;
  Plan plan = findPlan(start, hazards, {layout.width - kHandoverLead});
  std::printf(
      "%s: a way through, running on top from the start (times from the moment the\n"
      "map's left edge passes the runner):\n",
      layout.path.c_str());
  int presses = 0;
  for (size_t i = 0; i < plan.presses.size(); ++i) {
    if (plan.presses[i] == Press::None) continue;
    float x = start.x + static_cast<float>(plan.frames[i]) * kFrameScroll;
    std::printf("  %6.2f s  %-5s  at x = %.0f\n", x / runner_tuning::kScrollSpeed,
                pressName(plan.presses[i]), x);
    ++presses;
  }
  if (presses == 0) std::printf("  no press at all: the runner runs straight through\n");
}

}  // namespace

int checkMapFile(const std::filesystem::path& file, const std::filesystem::path& assetsDir) {
  engine::Stage stage;  // owns the frame cache the item sheet goes into
  engine::assets::setRoot(assetsDir);
  // The bodies of the items are the sizes of their pictures.
  if (!stage.frames().addSheet("item/item.plist")) {
    engine::log::error("main", "--check-map: the game's item sheet cannot be read (see above)");
    return 2;
  }
  std::vector<std::string> problems;
  auto layout = map_checker::readMapLayoutFile(file, {}, problems);
  if (!layout) {
    engine::log::error("main", "--check-map: %s cannot be read (see above)", file.c_str());
    return 2;
  }
  for (const std::string& problem : problems) {
    std::printf("problem: %s\n", engine::log::printable(problem).c_str());
  }
  map_checker::Verdict verdict = map_checker::checkMap(*layout);
  if (!verdict.passed) {
    std::printf("%s\n", verdict.message.c_str());
    return 1;
  }
  printWayThrough(*layout);
  if (problems.empty()) {
    std::printf(
        "%s: passable from the top and from the underside, at every beat of the game's "
        "tick\n",
        layout->path.c_str());
  }
  return problems.empty() ? 0 : 1;
}

}  // namespace flipside

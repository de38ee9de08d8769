/*
 * Keeps a pool of countdowns and plays them in one layer. start takes one whose pictures have no
 * parent, or makes one more, and shows its first picture; the call-back closing each fade takes
 * that picture off and shows the next, so the chain runs on by itself. No flag marks a countdown
 * as busy: a picture's parent is the only record.
 */
#include "scene/arrow_countdown.h"

#include "engine/action/action.h"
#include "engine/gfx/sprite.h"
#include "track/arrow_flight.h"

namespace {
constexpr std::array<const char*, 3> kPictureFiles = {"time2.png", "time1.png", "time0.png"};
constexpr float kSecondsEach = 1.0f;
// Room for a few waves announced at once before the list grows.
constexpr size_t kRoom = 8;
}  // namespace

ArrowCountdown::ArrowCountdown(engine::Node* countdownLayer) : layer(countdownLayer) {
  countdowns.reserve(kRoom);
  // A countdown shows one picture at a time.
  layer->reserveChildren(kRoom);
  for (int i = 0; i < arrow_flight::kMostPerWave; ++i) make();
}

ArrowCountdown::~ArrowCountdown() {
  for (const auto& countdown : countdowns) {
    for (size_t i = 0; i < kPictures; ++i) {
      if (countdown->pictures[i]) countdown->pictures[i]->release();
      countdown->fades[i]->release();
    }
  }
}

void ArrowCountdown::make() {
  auto countdown = std::make_unique<Countdown>();
  Countdown* kept = countdown.get();
  for (size_t i = 0; i < kPictures; ++i) {
    if (engine::Sprite* picture = engine::Sprite::create(kPictureFiles[i])) {
      picture->retain();
      kept->pictures[i] = picture;
    }
    // pictures[i] needs no check in the call-back, as show runs a fade only on a picture that
    // exists. After the last one, i = 2, the test 3 < 3 fails and the countdown is free again.
    kept->fades[i] = engine::sequence({engine::fadeOut(kSecondsEach), engine::call([this, kept, i] {
                                         kept->pictures[i]->removeFromParent(true);
                                         if (i + 1 < kPictures) show(*kept, i + 1);
                                       })});
    kept->fades[i]->retain();
  }
  countdowns.push_back(std::move(countdown));
}

bool ArrowCountdown::isFree(const Countdown& countdown) const {
  for (engine::Sprite* picture : countdown.pictures) {
    if (picture && picture->parent()) return false;
  }
  return true;
}

void ArrowCountdown::start(engine::Vec2 pos) {
  Countdown* chosen = nullptr;
  for (const auto& countdown : countdowns) {
    if (isFree(*countdown)) {
      chosen = countdown.get();
      break;
    }
  }
  if (!chosen) {
    make();
    chosen = countdowns.back().get();
  }
  chosen->pos = pos;
  show(*chosen, 0);
}

void ArrowCountdown::show(Countdown& countdown, size_t index) {
  engine::Sprite* picture = countdown.pictures[index];
  if (!picture) return;
  // The fade of an earlier showing left the picture at opacity 0, so a reused one would stay
  // unseen without this.
  picture->setOpacity(255);
  layer->addChild(picture);
  picture->setPosition(countdown.pos);
  picture->run(countdown.fades[index]);
}

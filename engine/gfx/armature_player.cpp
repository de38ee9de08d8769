/*
 * Runs an armature's animation as a clock: play() picks the animation and resets the times,
 * advance() moves them and sends events, and currentPose() turns them into part poses. A
 * generation counter, bumped by play() and stop(), shows whether a callback changed what plays.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/step_time.h"
#include "engine/gfx/armature.h"

namespace engine {

bool ArmaturePlayer::play(const std::string& name, float blendSeconds, int loop) {
  const AnimationData* anim = owner_.data().animation(name);
  if (!anim) {
    // Said once: a game asks again at every jump or every run it plays.
    log::errorOnce("armature", "%s: no animation named \"%s\"; it goes on as it was",
                   log::printable(owner_.data().name).c_str(), log::printable(name).c_str());
    return false;
  }
  // Taken before current_ and elapsed_ change: stale parts are first posed from the old animation.
  blendFrom_ = owner_.shownPose();
  blendLength_ = blendSeconds < 0 ? anim->blend : static_cast<double>(blendSeconds);
  blendElapsed_ = 0;
  looping_ = loop < 0 ? anim->loop : loop > 0;
  current_ = anim;
  playing_ = true;
  paused_ = false;
  startPending_ = true;
  elapsed_ = 0;
  ++generation_;
  owner_.refreshParts();
  return true;
}

void ArmaturePlayer::stop() {
  playing_ = false;
  startPending_ = false;
  ++generation_;
}

const std::string& ArmaturePlayer::currentName() const {
  static const std::string none;
  return current_ ? current_->name : none;
}

bool ArmaturePlayer::send(AnimationEvent event) {
  uint64_t generation = generation_;
  if (callback_) {
    // Both may go while the callback runs: it can replace itself or drop the armature.
    MovementCallback callback = callback_;
    std::string name = current_->name;
    RetainScope keep(&owner_);
    callback(&owner_, event, name);
  }
  return generation == generation_;
}

void ArmaturePlayer::advance(StepTime dt) {
  if (!playing_ || paused_) return;
  if (startPending_) {
    startPending_ = false;
    // A callback that called play() or stop() has set new state, which this step's dt must not
    // move.
    if (!send(AnimationEvent::Start)) return;
  }
  elapsed_ += dt;
  blendElapsed_ += dt;
  double length = current_->length;
  if (elapsed_ + kTimeSlack < length) return;
  // With length 0.5 and elapsed 1.2, two rounds come off and 0.2 stays; max() catches a round
  // counted just early through the slack.
  if (looping_) {
    // One event per step even if a very short animation went round several times.
    elapsed_ = std::max(0.0, elapsed_ - length * std::floor((elapsed_ + kTimeSlack) / length));
    send(AnimationEvent::LoopComplete);
  } else {
    elapsed_ = length;
    // Cleared before the event, so that a play() inside the callback stays in force.
    playing_ = false;
    send(AnimationEvent::Complete);
  }
}

void ArmaturePlayer::currentPose(std::vector<PartPose>& out,
                                    std::vector<PartPose>& scratch) const {
  owner_.data().poseAt(current_, elapsed_, looping_, out, scratch);
  // A blend length of 0 returns here, before the division.
  if (blendElapsed_ >= blendLength_ || blendFrom_.size() != out.size()) return;
  auto t = static_cast<float>(blendElapsed_ / blendLength_);
  for (size_t i = 0; i < out.size(); ++i) blendPose(out[i], blendFrom_[i], out[i], t);
}

}  // namespace engine

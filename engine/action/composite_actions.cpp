// Call-backs and the actions that combine other actions.
#include <algorithm>
#include <limits>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

class Call : public Action {
 public:
  explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
  StepTime step(StepTime dt) override {
    if (done_) return dt;
    // Set before the call, so that a step reached again from inside fn does not run it twice. A
    // new start clears it, which lets a repeat call fn each round.
    done_ = true;
    if (fn_) fn_();
    return dt;
  }

 private:
  std::function<void()> fn_;
};

class Sequence : public Action {
 public:
  explicit Sequence(const std::vector<Action*>& actions) {
    for (Action* a : actions) {
      if (a) actions_.pushBack(a);
    }
  }
  void start(Node* target) override {
    Action::start(target);
    index_ = 0;
    currentStarted_ = false;
  }
  // Starts each action only when its turn comes, so it reads the values its predecessor left. Time
  // left over flows on within the step: if a move ends with 0.2 s of dt unused, the next action is
  // stepped by 0.2 at once. An empty sequence is done immediately and returns the whole dt.
  StepTime step(StepTime dt) override {
    while (index_ < actions_.size()) {
      // A call-back among the actions may have stopped this sequence; the following action must
      // then not start.
      if (stopped_) return 0;
      Action* current = actions_[index_];
      if (!currentStarted_) {
        current->start(target_);
        currentStarted_ = true;
      }
      float left = current->step(dt);
      if (!current->isDone()) return 0;
      dt = left;
      ++index_;
      currentStarted_ = false;
    }
    done_ = true;
    return dt;
  }
  void stop() override {
    Action::stop();
    // Later actions have not been started in this run, so only the current one is told.
    if (currentStarted_ && index_ < actions_.size()) actions_[index_]->stop();
  }
  float duration() const override {
    float total = 0;
    for (Action* a : actions_) {
      if (a->duration() < 0) return -1;
      total += a->duration();
    }
    return total;
  }

 private:
  RefList<Action> actions_;
  size_t index_ = 0;
  bool currentStarted_ = false;
};

class Together : public Action {
 public:
  // A missing action is left out, as a sequence leaves it out.
  Together(Action* first, Action* second) {
    for (Action* a : {first, second}) {
      if (a) actions_.pushBack(a);
    }
  }
  void start(Node* target) override {
    Action::start(target);
    for (Action* a : actions_) a->start(target);
  }
  StepTime step(StepTime dt) override {
    // The largest float stands for "no child finished in this step"; with no children it is still
    // there at the end, and dt is returned whole.
    float left = std::numeric_limits<float>::max();
    bool allDone = true;
    for (Action* a : actions_) {
      if (stopped_) return 0;
      if (a->isDone()) continue;
      float childLeft = a->step(dt);
      if (a->isDone()) {
        // The pair ends with its slower child: if both finish in this step with 0.25 and 0.05 s
        // left, 0.05 is what remains.
        left = std::min(left, childLeft);
      } else {
        allDone = false;
      }
    }
    if (!allDone) return 0;
    done_ = true;
    return left == std::numeric_limits<float>::max() ? dt : left;
  }
  void stop() override {
    Action::stop();
    for (Action* a : actions_) {
      if (!a->isDone()) a->stop();
    }
  }
  float duration() const override {
    float longest = 0;
    for (Action* a : actions_) {
      if (a->duration() < 0) return -1;
      longest = std::max(longest, a->duration());
    }
    return longest;
  }

 private:
  RefList<Action> actions_;
};

class Forever : public Action {
 public:
  explicit Forever(Action* action) : action_(action) { action_->retain(); }
  ~Forever() override { action_->release(); }
  void start(Node* target) override {
    Action::start(target);
    action_->start(target);
  }
  // One step can hold several rounds: a 0.1 s action with a dt of 0.25 ends twice, leaving about
  // 0.15 and then 0.05, and the third round begins with that 0.05.
  StepTime step(StepTime dt) override {
    for (;;) {
      float left = action_->step(dt);
      // Checked before the restart, so an action whose call-back stops the loop is not started
      // again.
      if (!action_->isDone() || stopped_) return 0;
      action_->start(target_);
      // An action that takes no time restarts once per step, not endlessly.
      if (left >= dt) return 0;
      dt = left;
    }
  }
  void stop() override {
    Action::stop();
    action_->stop();
  }
  float duration() const override { return -1; }

 private:
  Action* action_;
};

}  // namespace

Action* call(std::function<void()> fn) { return autoreleased(new Call(std::move(fn))); }
Action* sequence(std::initializer_list<Action*> actions) {
  return sequence(std::vector<Action*>(actions));
}
Action* sequence(const std::vector<Action*>& actions) {
  return autoreleased(new Sequence(actions));
}
Action* together(Action* first, Action* second) {
  return autoreleased(new Together(first, second));
}
// Forever of a missing action repeats nothing: an empty sequence, done at once.
Action* forever(Action* action) {
  return action ? autoreleased(new Forever(action)) : sequence({});
}

}  // namespace engine

// The node tree alone: this binary links the ground floors of the engine
// (base, render, scene) and nothing above them, so a node that still needed
// the action runner or the scheduler to link would fail its build. A node's
// actions and timers go to whichever services the stage gives.
#include "engine/scene/node_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/services.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Writes down what the node asked, as "call:argument".
class AskedActions final : public NodeActions {
 public:
  std::vector<std::string> asked;
  void add(Action*, Node*) override { asked.push_back("add"); }
  void remove(Action*) override { asked.push_back("remove"); }
  void removeAll(const Node*) override { asked.push_back("removeAll"); }
  void removeByTag(const Node*, int tag) override {
    asked.push_back("removeByTag:" + std::to_string(tag));
  }
  // The pointer is only an address to compare: tag 7 finds it and any other tag finds nothing, so
  // a test can see both answers come back through the node.
  Action* byTag(const Node*, int tag) const override {
    return tag == 7 ? reinterpret_cast<Action*>(&marker) : nullptr;
  }
  // A fixed answer, independent of the adds and removes, shows that the node passes on the
  // runner's count and keeps none itself.
  size_t count(const Node*) const override { return 3; }
  void forgetNode(const Node*) override { asked.push_back("forget"); }
  static inline int marker = 0;
};

class AskedTimers final : public NodeTimers {
 public:
  std::vector<std::string> asked;
  void startUpdates(Node*, int priority) override {
    asked.push_back("startUpdates:" + std::to_string(priority));
  }
  void stopUpdates(Node*) override { asked.push_back("stopUpdates"); }
  // The interval and the callback are dropped, so no timer ever fires here; only the key and the
  // repeat count are checked.
  void addTimer(Node*, const std::string& key, Callback, double, unsigned repeat) override {
    asked.push_back("addTimer:" + key + ":" + std::to_string(repeat));
  }
  void removeTimer(Node*, const std::string& key) override {
    asked.push_back("removeTimer:" + key);
  }
  void removeAll(const Node*) override { asked.push_back("removeAll"); }
  // Answers by key alone, whatever was added or removed before.
  bool hasTimer(const Node*, const std::string& key) const override { return key == "tick"; }
  void forgetNode(const Node*) override { asked.push_back("forget"); }
};

// The services a stage would give, made here by hand.
class GivenServices : public ::testing::Test {
 protected:
  GivenServices() {
    given_.releasePool = &pool_;
    given_.actions = &actions_;
    given_.scheduler = &timers_;
    // The same two recorders stand as followers too; a cleaned up node reaches their forgetNode
    // this way.
    given_.followers[0] = &actions_;
    given_.followers[1] = &timers_;
    previous_ = changeServices(&given_);
  }
  ~GivenServices() override {
    // Drain while given_ is still installed and both recorders are alive. pool_ is declared first
    // and so destroyed last, after the recorders a dying node might still call.
    pool_.drain();
    changeServices(previous_);
  }
  ReleasePool pool_;
  AskedActions actions_;
  AskedTimers timers_;
  Services given_;
  const Services* previous_ = nullptr;
};

TEST_F(GivenServices, ANodesActionsGoToTheGivenRunner) {
  Node* node = Node::create();
  ASSERT_NE(node, nullptr);
  // No Action exists behind this pointer: it is the address of an int, so it may be passed along
  // and compared but never dereferenced.
  auto* action = reinterpret_cast<Action*>(&AskedActions::marker);
  EXPECT_EQ(node->run(action), action);
  node->stopAction(action);
  node->stopTagged(4);
  node->stopActions();
  EXPECT_EQ(node->taggedAction(7), action);
  EXPECT_EQ(node->taggedAction(8), nullptr);
  EXPECT_EQ(node->actionCount(), 3u);
  // The log keeps call order, and the three queries above add nothing to it because byTag and
  // count don't record.
  EXPECT_EQ(actions_.asked,
            (std::vector<std::string>{"add", "remove", "removeByTag:4", "removeAll"}));
}

TEST_F(GivenServices, ANodesUpdatesAndTimersGoToTheGivenScheduler) {
  Node* node = Node::create();
  ASSERT_NE(node, nullptr);
  node->startUpdates(2);
  node->stopUpdates();
  node->addTimer(
      "tick", [](StepTime) {}, 0.5, 0);
  node->addTimerOnce(
      "once", [](StepTime) {}, 1.0);
  node->removeTimer("tick");
  node->removeTimers();
  // Still true after the removals, since the recorder knows "tick" by name; this checks the
  // question is forwarded, not the timer's state.
  EXPECT_TRUE(node->hasTimer("tick"));
  EXPECT_FALSE(node->hasTimer("other"));
  EXPECT_EQ(timers_.asked,
            (std::vector<std::string>{"startUpdates:2", "stopUpdates", "addTimer:tick:0",
                                      "addTimer:once:1", "removeTimer:tick", "removeAll"}));
}

TEST_F(GivenServices, ACleanedUpTreeIsForgottenByEveryFollower) {
  Node* parent = Node::create();
  Node* child = Node::create();
  ASSERT_TRUE(parent && child);
  parent->addChild(child, 0);
  parent->cleanup();
  // One entry for the parent and one for the child: cleanup goes down the tree. The entries don't
  // say which node came first.
  EXPECT_EQ(actions_.asked, (std::vector<std::string>{"forget", "forget"}));
  EXPECT_EQ(timers_.asked, (std::vector<std::string>{"forget", "forget"}));
}

TEST(NoServices, ANodeAsksNothingWithoutAStage) {
  // Holds only because the fixture's destructor puts the previous services back, whatever order
  // the tests run in.
  ASSERT_EQ(services().actions, nullptr);
  EXPECT_EQ(Node::create(), nullptr);
}

}  // namespace
}  // namespace engine

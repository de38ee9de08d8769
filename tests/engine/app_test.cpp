/*
 * Checks which application counts as the process-wide one, and how calls to host methods find
 * their handlers. An application is the instance from its construction to its destruction.
 * Handlers and the call observer are global state, so the host test clears them before and after
 * itself.
 */
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct FakeApp : App {
  bool launched() override { return true; }
};

TEST(App, TheLastCreatedApplicationIsTheProcessWideOne) {
  EXPECT_EQ(App::instance(), nullptr);
  {
    FakeApp app;
    EXPECT_EQ(App::instance(), &app);
    EXPECT_TRUE(App::instance()->launched());
  }
  EXPECT_EQ(App::instance(), nullptr);
}

TEST(HostBridge, CallsRegisteredMethodsAndRefusesUnknownOnes) {
  host::clear();
  std::vector<std::string> calls, observed;
  host::registerStaticMethod("org/game/AppActivity", "callGameExit", "()V",
                             [&] { calls.push_back("exit"); });
  host::setCallObserver([&](const std::string& m) { observed.push_back(m); });
  struct Case {
    const char* cls;
    const char* method;
    const char* signature;
    bool found;
  };
  const Case cases[] = {
      {"org/game/AppActivity", "callGameExit", "()V", true},
      {"org/game/AppActivity", "callGameExit", "(I)V", false},  // signature matters
      {"org/game/Other", "callGameExit", "()V", false},
      {"org/game/AppActivity", "showMoreGame", "()V", false},
  };
  // A call finds its handler only if class, method and signature all match.
  for (const auto& c : cases) {
    EXPECT_EQ(host::callStaticMethod(c.cls, c.method, c.signature), c.found) << c.method;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"exit"}));
  // The observer hears of all four calls, including the three that found no handler.
  EXPECT_EQ(observed.size(), 4u);
  host::clear();
}

}  // namespace
}  // namespace engine

#include "launcher/app_entry.h"

#include "engine/app/app.h"
#include "engine/base/log.h"

namespace flipside {
namespace {
constexpr const char* kVoidSignature = "()V";
}

GameHooks startApp(void (*startHook)(void*, void*), const HostClasses& host, engine::Stage& stage,
                   const LaunchContext& context) {
  (void)stage;  // the application finds it as the current stage, as it would on a phone
  auto quit = context.quit;
  engine::host::registerStaticMethod(host.activityClass, "callGameExit", kVoidSignature,
                                     [quit] { quit(); });
  engine::host::registerStaticMethod(host.moreGamesClass, "showMoreGame", kVoidSignature, [] {
    engine::log::info("main", "the page of more games would open here");
  });
  // The desktop has no host environment or activity object to hand over.
  startHook(nullptr, nullptr);
  engine::App* app = engine::App::instance();
  if (!app || !app->launched()) {
    engine::log::error(
        "main", app ? "the application refused to launch" : "the start hook made no application");
    context.quit();
    return {};
  }
  GameHooks hooks;
  hooks.enteredBackground = [app] { app->enteredBackground(); };
  hooks.willEnterForeground = [app] { app->willEnterForeground(); };
  hooks.willQuit = [app] { app->willQuit(); };
  return hooks;
}

}  // namespace flipside

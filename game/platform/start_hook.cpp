// The host's way in: the start hook creates the one application object, and
// the host's native method switches the sound.
#include "engine/base/log.h"
#include "platform/game_app.h"
#include "profile/game_data.h"

extern "C" void flipside_start_hook(void* hostEnv, void* activity) {
  (void)hostEnv, (void)activity;
  engine::log::debug("main", "%s", __func__);
  // Lives until the process ends: the host never deletes its application.
  new GameApp();
}

// The native method of the host's activity class; JNI types are spelled out
// (jboolean is an unsigned byte) so that no JDK is needed to build the game.
extern "C" __attribute__((visibility("default"))) void
Java_org_flipside_game_AppActivity_setSoundOn(void* env, void* thiz, unsigned char on) {
  (void)env, (void)thiz;
  GameData::getInstance()->setSoundOn(on != 0);
}

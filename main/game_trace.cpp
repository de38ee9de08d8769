/*
 * Writes what happens in the game to a trace as JSON objects, and builds a snapshot of the game on
 * request. Events are pushed: one call installs observers on the stage, sound, store, host,
 * effects, tutorial, track, run and stamina, and each turns what it is told into a line with an
 * "ev" field. The snapshot is pulled: it reads the stage, the profile data and, when the game
 * scene is up, its panels, buttons, runner and track. The observers hold the trace by reference,
 * so they have to be taken off before it is destroyed.
 */
#include "game_trace.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/store/store.h"
#include "menu/load_scene.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "scene/run_events.h"
#include "track/particle_effect.h"
#include "track/game_ground.h"
#include "track/track_events.h"

namespace flipside {
namespace {

// The game's first layer in a scene: the menu or the game scene.
engine::Node* gameLayerOf(engine::Scene* scene) {
  // Null for no scene and for an empty one. The callers pass the result straight to dynamic_cast,
  // which gives null for null, so they need no check of their own.
  return scene && !scene->children().empty() ? scene->children()[0] : nullptr;
}

const char* sceneName(engine::Scene* scene) {
  engine::Node* layer = gameLayerOf(scene);
  if (dynamic_cast<LoadScene*>(layer)) return "menu";
  if (dynamic_cast<GameScene*>(layer)) return "game";
  return "none";
}

// The one number in e.value goes out under a different name for each kind; the width is written
// for Lay alone, and Launch carries neither.
nlohmann::ordered_json trackEvent(const TrackEvent& e) {
  switch (e.kind) {
    case TrackEvent::Kind::Lay: return {{"ev", "lay"}, {"map", e.value}, {"width", e.width}};
    case TrackEvent::Kind::Blast: return {{"ev", "blast"}, {"hit", e.value}};
    case TrackEvent::Kind::Bullet: return {{"ev", "bullet"}, {"target", e.value}};
    case TrackEvent::Kind::Wave: return {{"ev", "wave"}, {"arrows", e.value}};
    case TrackEvent::Kind::Launch: return {{"ev", "launch"}};
  }
  return {};
}

nlohmann::ordered_json runEvent(const RunEvent& e) {
  switch (e.kind) {
    case RunEvent::Kind::Contact: {
      const auto type = static_cast<size_t>(e.itemType);
      // A type past the name table is written as "?". The cast to size_t turns a negative type
      // into a huge index, so this single test covers both ends.
      const char* name = type < ITEM_TYPE_NAMES.size() ? ITEM_TYPE_NAMES[type] : "?";
      return {{"ev", "contact"}, {"type", name}, {"rule", e.rule}};
    }
    case RunEvent::Kind::Die: return {{"ev", "die"}};
    case RunEvent::Kind::Revive: return {{"ev", "revive"}};
    case RunEvent::Kind::Replay: return {{"ev", "replay"}};
    case RunEvent::Kind::Start: return {{"ev", "start"}};
    // The same e.rule that names the rule of a contact is written as "by" for a pause and a
    // resume.
    case RunEvent::Kind::Pause: return {{"ev", "pause"}, {"by", e.rule}};
    case RunEvent::Kind::Resume: return {{"ev", "resume"}, {"by", e.rule}};
  }
  return {};
}

// Seconds to the millisecond, so that a timer reads 0.04 and not 0.03999999910593033.
double millis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// Null stands for an operation that is not about music; the audio observer then writes nothing.
const char* musicOp(engine::AudioOp op) {
  switch (op) {
    case engine::AudioOp::PlayMusic: return "play";
    case engine::AudioOp::PauseMusic: return "pause";
    case engine::AudioOp::ResumeMusic: return "resume";
    case engine::AudioOp::StopMusic: return "stop";
    default: return nullptr;
  }
}

// The tutorial's prompt on screen, and the action buttons a player sees and
// those a tap would reach.
void addTeachState(nlohmann::ordered_json& state, GameScene* game) {
  // A null game is allowed: the prompt is then null and both lists are empty, so the three fields
  // are in every snapshot.
  LayerTeach* teach = game ? game->getTeachLayer() : nullptr;
  const char* prompt = teach ? teach->shownPrompt() : nullptr;
  state["prompt"] = prompt ? nlohmann::ordered_json(prompt) : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json visible = nlohmann::ordered_json::array();
  nlohmann::ordered_json live = nlohmann::ordered_json::array();
  if (LayerButton* buttons = game ? game->getButtons() : nullptr) {
    const std::pair<const char*, engine::ui::Widget*> all[] = {
        {"jump", buttons->getJumButton()},
        {"down", buttons->getDownButton()},
        {"skill", buttons->getSkillButton()},
        {"pause", buttons->getPauseButton()},
    };
    for (auto [name, button] : all) {
      // A button not visible in the tree is in neither list, and a visible but inert one is in
      // "buttons" alone, so "liveButtons" is always a subset of "buttons".
      if (!button || !button->isVisibleInTree()) continue;
      visible.push_back(name);
      if (!button->isInert()) live.push_back(name);
    }
  }
  state["buttons"] = visible;
  state["liveButtons"] = live;
}

}  // namespace

void traceGameEvents(Trace& trace, engine::Stage& stage) {
  stage.setSceneObserver([&trace](engine::Scene* scene) {
    trace.write({{"ev", "scene"}, {"to", sceneName(scene)}});
  });
  engine::setAudioObserver([&trace](const engine::AudioEvent& e) {
    if (e.op == engine::AudioOp::PlayEffect) {
      // The id in the trace is the index of the path in SOUND_FILES, so reordering that table
      // changes the ids. A path that is not in the table writes no line.
      for (size_t id = 0; id < SOUND_FILES.size(); ++id) {
        if (e.path == SOUND_FILES[id]) trace.write({{"ev", "sound"}, {"id", id}});
      }
    } else if (const char* op = musicOp(e.op)) {
      trace.write({{"ev", "music"}, {"op", op}});
    }
  });
  engine::KeyValueStore::instance().setFlushListener([&trace] { trace.write({{"ev", "save"}}); });
  engine::host::setCallObserver([&trace](const std::string& method) {
    trace.write({{"ev", "host"}, {"call", method}});
  });
  ParticleEffect::setSpawnObserver([&trace](EffectType type) {
    // The enum's value is the index, so EFFECT_NAMES has to follow the order of EffectType, and a
    // new effect needs a name there.
    trace.write({{"ev", "effect"}, {"type", EFFECT_NAMES[static_cast<size_t>(type)]}});
  });
  LayerTeach::setPromptObserver(
      [&trace](const char* name) { trace.write({{"ev", "prompt"}, {"name", name}}); });
  LayerTeach::setTeachOverObserver([&trace] { trace.write({{"ev", "teachOver"}}); });
  track_events::setObserver([&trace](const TrackEvent& e) { trace.write(trackEvent(e)); });
  run_events::setObserver([&trace](const RunEvent& e) { trace.write(runEvent(e)); });
  GameData::setTiliObserver(
      [&trace](int count) { trace.write({{"ev", "stamina"}, {"count", count}}); });
}

// The mirror of traceGameEvents: each observer installed there is cleared here. One added there
// without its reset here would go on writing through a dangling reference once the trace is gone.
void stopTracingGameEvents(engine::Stage& stage) {
  stage.setSceneObserver(nullptr);
  engine::setAudioObserver(nullptr);
  engine::KeyValueStore::instance().setFlushListener(nullptr);
  engine::host::setCallObserver(nullptr);
  ParticleEffect::setSpawnObserver(nullptr);
  LayerTeach::setPromptObserver(nullptr);
  LayerTeach::setTeachOverObserver(nullptr);
  track_events::setObserver(nullptr);
  run_events::setObserver(nullptr);
  GameData::setTiliObserver(nullptr);
}

nlohmann::ordered_json gameState(engine::Stage& stage) {
  // An ordered_json keeps the order of insertion, so the assignments below also fix the order of
  // the fields in the line.
  nlohmann::ordered_json state;
  engine::Scene* scene = stage.runningScene();
  // During a fade this reads "fade" whichever scene is running, while the fields further down
  // still come from the running scene.
  state["scene"] = stage.isFading() ? "fade" : sceneName(scene);
  // These figures come from a singleton and not from the scene, so they are filled in the menu as
  // well.
  GameData* data = GameData::getInstance();
  state["score"] = data->getScore();
  state["best"] = data->getHistroyScore();
  state["money"] = data->getMoney();
  state["tili"] = data->getTiliCount();
  state["fuhuo"] = data->getFuhuoCount();
  state["wudi"] = data->getWudiCount();
  state["skill"] = data->getSkillCount();
  // Null in the menu or without a scene. Most fields below then fall back to false, 0 or an empty
  // list; the four about the runner and the view are left out instead, so a reader of the trace
  // cannot count on them.
  auto* game = dynamic_cast<GameScene*>(gameLayerOf(scene));
  state["teach"] = game && game->isTeachMode();
  state["paused"] = game && game->isPaused();
  state["pausedBySkill"] = game && game->isPausedBySkill();
  nlohmann::ordered_json panels = nlohmann::ordered_json::array();
  if (game) {
    const std::pair<const char*, engine::Node*> shown[] = {
        {"start", game->getRankLayer()},
        {"pause", game->getPauseLayer()},
        {"revive", game->getFuhuoLayer()},
    };
    for (auto [name, panel] : shown) {
      // More than one panel can be listed at a time; the order is that of the table above.
      if (panel && panel->isVisible()) panels.push_back(name);
    }
  }
  state["panels"] = panels;
  addTeachState(state, game);
  // The runner and the view, where a run is on screen.
  if (Runner* runner = game ? game->getRunner() : nullptr) {
    state["runner"] = runnerStateName(runner->getState());
    state["runnerY"] = std::round(runner->position().y * 100) / 100;
    state["dead"] = runner->isDead();
    state["viewY"] = std::round(game->getGameLayer()->position().y * 100) / 100;
  }
  GameGround* track = game ? game->getGround() : nullptr;
  state["trackX"] = track ? track->position().x : 0.0f;
  state["liveItems"] = track ? track->countItemsOnTrack() : 0;
  state["distance"] = track ? track->getSegmentDistance() : 0;
  state["autoAtt"] = track && track->getIsAutoAtt();
  state["autoMove"] = track && track->getIsAutoMove();
  state["addSpeed"] = track && track->getIsAddSpeed();
  state["wudiReady"] = track && track->CanUseWudi();
  state["arrowTimer"] = track ? millis(track->getArrowTimer()) : 0.0;
  state["arrowPending"] = track && track->isArrowPending();
  state["frames"] = stage.framesRunning();
  return state;
}

}  // namespace flipside

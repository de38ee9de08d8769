/*
 * Turns what the game reports into trace lines in two ways. The GameTrace methods write an event
 * as the game calls them, while gameState builds a snapshot on demand from the stage, the GameData
 * singleton and the game scene's layers. Both tell which scene is up by the type of its first
 * child. Outside the game scene the snapshot still holds the track's fields, as zero or false, but
 * leaves the runner's out.
 */
#include "game_trace.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "menu/load_scene.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"

namespace flipside {
namespace {

// The game's first layer in a scene: the menu or the game scene.
engine::Node* gameLayerOf(engine::Scene* scene) {
  // Null for no scene and for one without children; the callers' dynamic_casts pass that on as
  // null.
  return scene && !scene->children().empty() ? scene->children()[0] : nullptr;
}

const char* sceneName(engine::Scene* scene) {
  engine::Node* layer = gameLayerOf(scene);
  if (dynamic_cast<LoadScene*>(layer)) return "menu";
  if (dynamic_cast<GameScene*>(layer)) return "game";
  return "none";
}

// Seconds to the millisecond, so that a timer reads 0.04 and not 0.03999999910593033.
double millis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

const char* musicOp(engine::AudioOp op) {
  switch (op) {
    case engine::AudioOp::PlayMusic: return "play";
    case engine::AudioOp::PauseMusic: return "pause";
    case engine::AudioOp::ResumeMusic: return "resume";
    case engine::AudioOp::StopMusic: return "stop";
    // Any other operation has no name here; musicChanged takes null as the sign to write no line.
    default: return nullptr;
  }
}

// The tutorial's prompt on screen, and the action buttons a player sees and
// those a tap would reach.
void addTeachState(nlohmann::ordered_json& state, GameScene* game) {
  LayerTeach* teach = game ? game->getTeachLayer() : nullptr;
  const char* prompt = teach ? teach->shownPrompt() : nullptr;
  // Both arms are spelled out as JSON values because a conditional needs one type, and a null char
  // pointer must not be turned into a JSON string.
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
      if (!button || !button->isVisibleInTree()) continue;
      visible.push_back(name);
      // A visible but inert button is listed in buttons only, so liveButtons is always a part of
      // buttons.
      if (!button->isInert()) live.push_back(name);
    }
  }
  state["buttons"] = visible;
  state["liveButtons"] = live;
}

}  // namespace

void GameTrace::sceneShown(engine::Scene* scene) {
  // The name comes from the scene's first child, so the layer has to be in place before this is
  // called; a scene still without children is written as "none".
  trace_.write({{"ev", "scene"}, {"to", sceneName(scene)}});
}

void GameTrace::soundPlayed(size_t id) { trace_.write({{"ev", "sound"}, {"id", id}}); }

void GameTrace::musicChanged(engine::AudioOp op) {
  if (const char* name = musicOp(op)) trace_.write({{"ev", "music"}, {"op", name}});
}

void GameTrace::hostCalled(const std::string& method) {
  trace_.write({{"ev", "host"}, {"call", method}});
}

void GameTrace::saved() { trace_.write({{"ev", "save"}}); }

void GameTrace::staminaChanged(int count) {
  trace_.write({{"ev", "stamina"}, {"count", count}});
}

void GameTrace::contactMet(int itemType, const char* rule) {
  // The cast turns a negative type into a huge number (-1 becomes the largest size_t), so the one
  // comparison below catches both ends of the range and such a type is written as "?".
  const auto type = static_cast<size_t>(itemType);
  const char* name = type < ITEM_TYPE_NAMES.size() ? ITEM_TYPE_NAMES[type] : "?";
  trace_.write({{"ev", "contact"}, {"type", name}, {"rule", rule}});
}

void GameTrace::died() { trace_.write({{"ev", "die"}}); }
void GameTrace::revived() { trace_.write({{"ev", "revive"}}); }
void GameTrace::replayed() { trace_.write({{"ev", "replay"}}); }
void GameTrace::started() { trace_.write({{"ev", "start"}}); }
void GameTrace::paused(const char* by) { trace_.write({{"ev", "pause"}, {"by", by}}); }
void GameTrace::resumed(const char* by) { trace_.write({{"ev", "resume"}, {"by", by}}); }

void GameTrace::effectShown(EffectType type) {
  // The type is used directly as an index, so EFFECT_NAMES needs an entry for every EffectType
  // that can arrive here, in the order of the enum's values.
  trace_.write({{"ev", "effect"}, {"type", EFFECT_NAMES[static_cast<size_t>(type)]}});
}

void GameTrace::promptShown(const char* name) {
  trace_.write({{"ev", "prompt"}, {"name", name}});
}

void GameTrace::teachOver() { trace_.write({{"ev", "teachOver"}}); }

void GameTrace::segmentLaid(int map, int width) {
  trace_.write({{"ev", "lay"}, {"map", map}, {"width", width}});
}

void GameTrace::blasted(int items) { trace_.write({{"ev", "blast"}, {"hit", items}}); }

void GameTrace::bulletFired(int targetType) {
  // The raw type number goes out here, where contactMet writes the type's name.
  trace_.write({{"ev", "bullet"}, {"target", targetType}});
}

void GameTrace::waveAnnounced(int arrows) { trace_.write({{"ev", "wave"}, {"arrows", arrows}}); }
void GameTrace::waveLaunched() { trace_.write({{"ev", "launch"}}); }

nlohmann::ordered_json gameState(engine::Stage& stage) {
  nlohmann::ordered_json state;
  engine::Scene* scene = stage.runningScene();
  // During a fade the scene's name gives way to "fade", yet the fields below are still read from
  // the running scene.
  state["scene"] = stage.isFading() ? "fade" : sceneName(scene);
  GameData* data = GameData::getInstance();
  state["score"] = data->getScore();
  state["best"] = data->getHistroyScore();
  state["money"] = data->getMoney();
  state["tili"] = data->getTiliCount();
  state["fuhuo"] = data->getFuhuoCount();
  state["wudi"] = data->getWudiCount();
  state["skill"] = data->getSkillCount();
  // Null in the menu or with no scene, so the later reads through game are guarded and fall back
  // to false, zero or null.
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
      // A panel may exist and be hidden, so the pointer alone doesn't count.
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
    // The runner was taken from game, so game can't be null inside this block.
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

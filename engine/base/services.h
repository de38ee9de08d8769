#pragma once
// The engine's state belongs to the stage that exists now: the one
// process-wide pointer is that stage's services (the stage, engine/stage/,
// sets it), and everything below the stage reaches them here, without
// knowing the stage, nor being linked with it. Making a stage gives a clean
// engine; destroying it takes every service with it.

#include <vector>

#include "engine/base/draw_record.h"
#include "engine/base/geometry.h"

namespace engine {

class ArmatureDataStore;
class AudioService;
class BitmapFontCache;
class FrameCache;
class InputDispatcher;
class Node;
class NodeActions;
class NodeFollower;
class NodeTimers;
class ParticleConfigStore;
class ReleasePool;
class Stage;
class TextureStore;
namespace assets {
struct Tree;
}
namespace tmx {
class TilesetCache;
class TilesetFailures;
}

// Not owned here: the stage owns each one and outlives every use of this view.
struct Services {
  Stage* stage = nullptr;
  ReleasePool* releasePool = nullptr;
  // The action runner and the scheduler, by the faces a node asks of them.
  NodeActions* actions = nullptr;
  NodeTimers* scheduler = nullptr;
  InputDispatcher* input = nullptr;
  TextureStore* textures = nullptr;
  FrameCache* frames = nullptr;
  BitmapFontCache* fonts = nullptr;
  ArmatureDataStore* armatures = nullptr;
  ParticleConfigStore* particleConfigs = nullptr;
  tmx::TilesetFailures* tilesetFailures = nullptr;
  tmx::TilesetCache* tilesetCache = nullptr;
  AudioService* audio = nullptr;
  // The asset tree: its folder and what is known of its folders
  // (engine/base/assets.h).
  assets::Tree* assetTree = nullptr;
  // The one stack of every walk over a held copy of a node's children
  // (engine/scene/node.cpp): once grown to the deepest tree, it allocates
  // nothing.
  std::vector<Node*>* heldChildren = nullptr;
  // The services that keep raw node pointers; a node that goes or is cleaned
  // up is forgotten by each (its actions, its timers, its listeners).
  NodeFollower* followers[3] = {};
  // When the stage last drew.
  const DrawRecord* draws = nullptr;
  // The design area that new scenes and layers cover (the stage's).
  Size designSize;
};

// The services of the stage that exists now; every pointer is null while no
// stage exists.
const Services& services();

// True while a stage exists; otherwise false, after one log line saying that
// what (a factory, say) needs a stage.
bool haveStage(const char* what);

// Makes next the services of the stage that exists now, and returns the
// previous ones (null for none): for the stage alone, as it comes and goes.
const Services* changeServices(const Services* next);

}  // namespace engine

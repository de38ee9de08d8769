// The scene that owns an overlap world.

#include "engine/physics/physics.h"

namespace engine {

PhysicsScene* PhysicsScene::create() { return makeAutoreleased<PhysicsScene>(); }

PhysicsScene::PhysicsScene() : world_(std::make_unique<PhysicsWorld>()) {}

PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::stepWorld(StepTime dt) {
  RetainScope keep(this);
  world_->step(dt);
}

}  // namespace engine

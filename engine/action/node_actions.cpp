// The node's face of the action runner: a node's actions run on the runner of
// the stage that exists now.
#include "engine/action/action.h"
#include "engine/base/services.h"

namespace engine {

Action* Node::run(Action* action) {
  if (!action || !haveStage("an action")) return action;
  services().actions->add(action, this);
  return action;
}

void Node::stopActions() {
  if (ActionRunner* runner = services().actions) runner->removeAll(this);
}

void Node::stopAction(Action* action) {
  if (ActionRunner* runner = services().actions) runner->remove(action);
}

void Node::stopTagged(int tag) {
  if (ActionRunner* runner = services().actions) runner->removeByTag(this, tag);
}

Action* Node::taggedAction(int tag) const {
  ActionRunner* runner = services().actions;
  return runner ? runner->byTag(this, tag) : nullptr;
}

size_t Node::actionCount() const {
  ActionRunner* runner = services().actions;
  return runner ? runner->count(this) : 0;
}

}  // namespace engine

#include "engine/base/services.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace engine::ui {

Widget::Widget() = default;

Widget::~Widget() {
  if (listener_) listener_->release();
}

bool Widget::isDisabledInTree() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (!n->isEnabled()) return true;
  }
  return false;
}

// One climb for both: the bot asks its buttons every frame.
bool Widget::isInert() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (!n->isVisible() || !n->isEnabled()) return true;
  }
  return false;
}

bool Widget::hitTest(Vec2 point) const {
  Transform world = worldTransform();
  // A scale of 0 on either axis makes this determinant 0, and such a transform has no inverse to
  // bring the point into local space.
  if (world.a * world.d - world.b * world.c == 0) return false;  // squashed flat
  Vec2 local = world.inverse().apply(point);
  Size s = contentSize();
  return Rect(0, 0, s.width, s.height).contains(local);
}

void Widget::onEnter() {
  Node::onEnter();
  // A removal with cleanup drops the listener; a widget moved to another
  // parent that way must hear touches again once it is back in the scene.
  attachListener();
}

void Widget::onExit() {
  // A touch claimed before leaving never reports its end here.
  claimed_ = false;
  highlighted_ = false;
  Node::onExit();
}

void Widget::attachListener() {
  // A listener that has not been removed is kept, so entering the scene again does not register a
  // second one.
  if (listener_ && !listener_->isRemoved()) return;
  if (listener_) listener_->release();
  claimed_ = highlighted_ = false;
  listener_ = TouchListener::create();
  listener_->retain();
  listener_->swallow = true;
  listener_->onBegan = [this](const Touch& t) { return touchBegan(t); };
  listener_->onMoved = [this](const Touch& t) { touchMoved(t); };
  listener_->onEnded = [this](const Touch& t) { touchFinished(t, false); };
  listener_->onCancelled = [this](const Touch& t) { touchFinished(t, true); };
  if (haveStage("a widget")) services().input->addListener(listener_, this);
}

bool Widget::touchBegan(const Touch& touch) {
  // While one touch is claimed, a second finger is refused here and its id never replaces
  // touchId_.
  if (claimed_ || !touchable_ || isInert() || !hitTest(touch.location)) return false;
  claimed_ = true;
  touchId_ = touch.id;
  highlighted_ = true;
  notify(TouchPhase::Began);
  return true;
}

void Widget::touchMoved(const Touch& touch) {
  if (!claimed_ || touch.id != touchId_) return;
  highlighted_ = !isInert() && hitTest(touch.location);
  notify(TouchPhase::Moved);
}

void Widget::touchFinished(const Touch& touch, bool cancelledByDispatcher) {
  if (!claimed_ || touch.id != touchId_) return;
  // The claim and highlight are cleared before the hooks run, so the callback sees a finished
  // touch. Nothing reads the widget after notify, since the callback may change anything, this
  // widget included.
  claimed_ = false;
  bool inside = !cancelledByDispatcher && !isInert() && hitTest(touch.location);
  highlighted_ = false;
  if (inside) releasedInside();
  notify(inside ? TouchPhase::Ended : TouchPhase::Cancelled);
}

void Widget::notify(TouchPhase phase) {
  // The callback may replace itself: the running one stays alive meanwhile.
  if (!callback_) return;
  std::shared_ptr<TouchHandler> callback = callback_;
  (*callback)(this, phase);
}

Widget* findWidgetByTag(Node* root, int tag) {
  if (!root) return nullptr;
  for (Node* child : root->children()) {
    // The tag first: the cast costs more, and most nodes carry another tag.
    if (child->tag() == tag) {
      if (auto* widget = dynamic_cast<Widget*>(child)) return widget;
    }
    if (Widget* found = findWidgetByTag(child, tag)) return found;
  }
  return nullptr;
}

}  // namespace engine::ui

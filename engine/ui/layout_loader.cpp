// Reads a .csb file and builds its widget tree.
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

using layout::NodeDesc;
using layout::NodeType;

constexpr size_t kMaxLayoutBytes = 4u << 20;

// Every picture and font is looked for before anything is built, so a missing
// one is reported once, as a fault of the layout that names it.
bool findResources(const NodeDesc& n, std::string& why) {
  for (const Picture& p : n.pictures) {
    if (!pictureAvailable(p)) {
      why = "node '" + n.name + "' (tag " + std::to_string(n.tag) + ") names the missing " +
            (p.source == layout::PictureSource::Frame ? "frame '" : "picture '") + p.name + "'";
      return false;
    }
  }
  if (n.type == NodeType::Label && !assets::exists(n.font)) {
    why = "node '" + n.name + "' (tag " + std::to_string(n.tag) + ") names the missing font '" +
          n.font + "'";
    return false;
  }
  for (const NodeDesc& child : n.children) {
    if (!findResources(child, why)) return false;
  }
  return true;
}

// The first node with that tag below root (root excluded), depth first: the
// widget findWidgetByTag finds in the tree built from it.
const NodeDesc* findTagged(const NodeDesc& root, int tag) {
  for (const NodeDesc& child : root.children) {
    if (child.tag == tag) return &child;
    if (const NodeDesc* found = findTagged(child, tag)) return found;
  }
  return nullptr;
}

std::string placeOf(const WidgetNeed& need) {
  std::string place = "tag " + std::to_string(need.tag);
  if (need.within != kLayoutRoot) place += " inside tag " + std::to_string(need.within);
  return place;
}

// A layout without a widget its code binds would load into a screen that can
// never go on: it is refused as damaged, naming the first need it fails.
bool findNeeds(const NodeDesc& root, std::span<const WidgetNeed> needs, std::string& why) {
  for (const WidgetNeed& need : needs) {
    const NodeDesc* scope = need.within == kLayoutRoot ? &root : findTagged(root, need.within);
    const NodeDesc* found = scope ? findTagged(*scope, need.tag) : nullptr;
    if (!found) {
      why = std::string("no ") + layout::typeName(need.type) + " with " + placeOf(need);
      return false;
    }
    if (found->type != need.type) {
      why = "the widget with " + placeOf(need) + " is of type " + layout::typeName(found->type) +
            ", not " + layout::typeName(need.type);
      return false;
    }
  }
  return true;
}

Widget* createWidget(const NodeDesc& n) {
  switch (n.type) {
    case NodeType::Panel: {
      Panel* panel = Panel::create(n.size);
      panel->setBackgroundColor(n.background);
      if (!panel->setBackgroundPicture(n.pictures[layout::kPanelBackground])) return nullptr;
      return panel;
    }
    case NodeType::Button:
      return Button::create(n.pictures[layout::kButtonNormal], n.pictures[layout::kButtonPressed],
                            n.pictures[layout::kButtonDisabled]);
    case NodeType::CheckBox: {
      CheckBox* box = CheckBox::create(n.pictures[layout::kCheckBoxBackground],
                                       n.pictures[layout::kCheckBoxCheck]);
      if (box) box->setSelected(n.selected);
      return box;
    }
    case NodeType::Label:
      return Label::create(n.font, n.text);
    case NodeType::Image:
      return Image::create(n.pictures[layout::kImagePicture]);
  }
  return nullptr;
}

// The widget and its subtree, autoreleased; null when a look could not be
// loaded (its loader has logged why).
Widget* build(const NodeDesc& n) {
  Widget* widget = createWidget(n);
  if (!widget) return nullptr;
  widget->setTag(n.tag);
  widget->setName(n.name);
  widget->setPosition(n.position);
  // A zero size keeps the picture's own; a label's size follows its text, and
  // its size in the layout is the field the text must fit.
  if (auto* label = dynamic_cast<Label*>(widget)) {
    label->setField(n.size);
  } else if (n.size.width > 0 || n.size.height > 0) {
    widget->setContentSize(n.size);
  }
  widget->setAnchor(n.anchor);
  widget->setScaleX(n.scaleX);
  widget->setScaleY(n.scaleY);
  widget->setVisible(n.visible);
  widget->setEnabled(n.enabled);
  widget->setTouchable(n.touchEnabled);
  widget->setColor(n.color);
  widget->setOpacity(n.opacity);
  for (const NodeDesc& childDesc : n.children) {
    Widget* child = build(childDesc);
    if (!child) return nullptr;  // the pool frees what was built so far
    widget->addChild(child);
  }
  return widget;
}

std::function<void(const std::string&)>& failureObserver() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

Widget* failed(const std::string& path) {
  if (failureObserver()) failureObserver()(path);
  return nullptr;
}

}  // namespace

Widget* loadLayout(const std::string& path, std::span<const WidgetNeed> needs) {
  auto bytes = assets::readFile(path, kMaxLayoutBytes);
  if (!bytes) return failed(path);  // readFile has said why
  std::string why;
  auto root = layout::decode(*bytes, why);
  if (!root || !findNeeds(*root, needs, why) || !findResources(*root, why)) {
    log::error("ui", "%s: %s", path.c_str(), why.c_str());
    return failed(path);
  }
  Widget* widget = build(*root);
  if (!widget) {
    log::error("ui", "%s: a picture or font it names could not be loaded", path.c_str());
    return failed(path);
  }
  return widget;
}

void setLayoutFailureObserver(std::function<void(const std::string& path)> observer) {
  failureObserver() = std::move(observer);
}

}  // namespace engine::ui

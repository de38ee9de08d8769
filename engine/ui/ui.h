#pragma once
// Widgets: nodes that react to touches and show pictures or text, and the
// loader of our binary layout files (.csb).
//
// A widget hears touches through a touch listener attached to itself. It
// claims a touch that begins inside its content rectangle (as its world
// transform places it) while it is touch-enabled and not inert, and swallows
// it: nothing behind it hears that touch. Its callback then hears began, every
// move, and either ended (released on the widget) or cancelled (released off
// it). A widget is inert while it or any ancestor is hidden, or it or any
// widget ancestor is disabled.
//
// Pictures are a file in the asset tree or a frame of the sprite-frame cache;
// a widget with no size of its own takes its picture's size, otherwise the
// picture is stretched over the widget.

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/layout_format.h"
#include "engine/ui/look.h"

namespace engine {
class Text;
}

namespace engine::ui {

class Widget;

// Receives the touched widget and the phase; may change anything, the widget included.
using TouchHandler = std::function<void(Widget*, TouchPhase)>;

// A picture reference: a file in the asset tree or a frame name of the cache.
using Picture = layout::PictureRef;
inline Picture filePicture(std::string path) {
  return {layout::PictureSource::File, std::move(path)};
}
inline Picture framePicture(std::string name) {
  return {layout::PictureSource::Frame, std::move(name)};
}

class Widget : public Node {
 public:
  Widget();
  ~Widget() override;

  // A disabled widget, and everything below it, ignores touches; buttons and
  // check boxes below it also look disabled, so that nothing looks as if it
  // could be pressed when it cannot.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const override { return enabled_; }
  // True while this widget or an ancestor is disabled.
  bool isDisabledInTree() const;
  // Whether this widget claims touches at all (its children decide for themselves).
  void setTouchable(bool enabled) { touchable_ = enabled; }
  bool isTouchable() const { return touchable_; }
  // True while this widget or an ancestor is hidden or disabled.
  bool isInert() const;
  // Whether a scene-space point (design points) lies inside the content rectangle.
  bool hitTest(Vec2 point) const;
  // Replaces the touch callback; an empty function removes it.
  void setTouchHandler(TouchHandler callback) {
    callback_ = callback ? std::make_shared<TouchHandler>(std::move(callback)) : nullptr;
  }
  // True while a touch this widget claimed is down inside it.
  bool isHighlighted() const { return highlighted_; }

  void onEnter() override;
  void onExit() override;

 protected:
  // A claimed touch was released on the widget, before the callback hears it.
  virtual void releasedInside() {}

 private:
  bool touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchFinished(const Touch& touch, bool cancelledByDispatcher);
  void notify(TouchPhase phase);
  void attachListener();

  TouchListener* listener_ = nullptr;  // retained
  // Shared, so that a touch keeps the running handler alive without a copy of it.
  std::shared_ptr<TouchHandler> callback_;
  bool enabled_ = true;
  bool touchable_ = false;
  bool highlighted_ = false;
  bool claimed_ = false;
  int touchId_ = 0;
};

// A container; may fill its area with a colour and/or stretch a picture over it.
class Panel : public Widget {
 public:
  // An empty panel of the given size (points), anchored at its bottom-left corner. Autoreleased.
  static Panel* create(Size size = {});
  bool init(Size size);
  // Colour and opacity of the filled area; alpha 0 (the default) fills nothing.
  void setBackgroundColor(Color4 color) { background_ = color; }
  Color4 backgroundColor() const { return background_; }
  // A picture stretched over the panel; false (one log line, nothing changed) when it cannot load.
  bool setBackgroundPicture(const Picture& picture);
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  Color4 background_{0, 0, 0, 0};
  Look picture_;
};

// A push button: its normal picture, the pressed one while a claimed touch is
// inside, the disabled one while it or an ancestor is disabled (a darkened
// normal picture where either is missing).
class Button : public Widget {
 public:
  // Null (one log line) when a given picture cannot load; normal is required. Autoreleased.
  static Button* create(const Picture& normal, const Picture& pressed = {},
                        const Picture& disabled = {});
  bool init(const Picture& normal, const Picture& pressed, const Picture& disabled);
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  Look normal_, pressed_, disabled_;
};

// A box with a check mark that toggles its own selected state when a touch is
// released on it, before its callback hears the ended phase.
class CheckBox : public Widget {
 public:
  // Null (one log line) when a picture cannot load. Autoreleased.
  static CheckBox* create(const Picture& background, const Picture& check);
  bool init(const Picture& background, const Picture& check);
  void setSelected(bool selected) { selected_ = selected; }
  bool isSelected() const { return selected_; }
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 protected:
  void releasedInside() override { selected_ = !selected_; }

 private:
  Look background_, check_;
  bool selected_ = false;
};

// A picture.
class Image : public Widget {
 public:
  // Null (one log line) when the picture cannot load. Autoreleased.
  static Image* create(const Picture& picture);
  bool init(const Picture& picture);
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  Look picture_;
};

// A string in a bitmap font; its size follows the text as drawn.
class Label : public Widget {
 public:
  // fontPath: an asset-tree relative bitmap font file. Null (one log line)
  // when the font cannot load. Autoreleased.
  static Label* create(const std::string& fontPath, const std::string& text = "");
  ~Label() override;
  bool init(const std::string& fontPath, const std::string& text);
  void setString(const std::string& text);
  const std::string& string() const;
  // The room the text has (points, before the label's own scale): a text
  // wider or taller is drawn smaller, evenly, to fit. A zero side bounds
  // nothing; none by default.
  void setField(Size field);
  Size field() const { return field_; }
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  void fitText();

  Text* text_ = nullptr;  // retained, drawn in the label's place
  Size field_;
  float fit_ = 1;  // the text's scale inside the label
};

// The first widget with that tag below root (root itself excluded), depth
// first, or null; T narrows the answer to one widget type (null on another).
Widget* findWidgetByTag(Node* root, int tag);
template <typename T = Widget>
T* findByTag(Node* root, int tag) {
  return dynamic_cast<T*>(findWidgetByTag(root, tag));
}

// A widget that the code loading a layout finds by tag: its type, and the
// tag of the widget it is looked for in (kLayoutRoot: anywhere in the layout).
inline constexpr int kLayoutRoot = -1;
struct WidgetNeed {
  int tag;
  layout::NodeType type;
  int within = kLayoutRoot;
};

// The widget tree of an asset-tree relative .csb file, autoreleased; null with
// one log line naming the file and the reason when it cannot be read, is
// damaged, names pictures or fonts that cannot be loaded, or lacks a needed
// widget (or holds one of another type). A need's `within` is itself checked
// when listed before it.
Widget* loadLayout(const std::string& path, std::span<const WidgetNeed> needs = {});
// Told of every layout loadLayout could not use, after its line is logged:
// a game that cannot run without its layouts ends there. Empty to stop.
void setLayoutFailureObserver(std::function<void(const std::string& path)> observer);

}  // namespace engine::ui

#pragma once
// The SDL2 backend: a window with a renderer that stretches the design area
// over it, the input pump that turns mouse and keys into stage input, frame
// pacing by the wall clock, pictures drawn by SDL's software renderer (no
// display needed), and the sound device. Everything here runs on the main
// thread. No other folder of the engine includes SDL.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace engine {

class Stage;

// A design point (origin bottom-left) -> output pixel (origin top-left), each
// axis stretched on its own so the design area covers the whole output.
SDL_FPoint designToPixel(Vec2 designPoint, Size designSize, Size outputSize);

// Draws through an SDL_Renderer, keeping a device copy of every texture it
// has drawn until that texture is gone. Upright quads (sprites, text, plain
// rectangles) are copies and fills; turned quads, ribbons and particles are
// triangles.
class SdlRenderer final : public Renderer {
 public:
  // renderer is not owned and must outlive this object.
  SdlRenderer(SDL_Renderer* renderer, Size designSize);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  // Design points across the output (the stage's design size).
  void setDesignSize(Size designSize) { design_ = designSize; }
  // Clears the output to black and takes its current pixel size; call at the
  // start of every frame. Device copies of textures that are gone go here.
  void beginFrame();
  // Frees every device copy; call before the SDL_Renderer is destroyed.
  void dropDeviceCopies();
  void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) override;
  void drawQuads(const Texture* texture, const Vertex* corners, size_t quads) override;
  SDL_Renderer* device() const { return device_; }
  // Output pixels as of the last beginFrame.
  Size outputSize() const { return output_; }

 private:
  struct DeviceCopy {
    SDL_Texture* texture;
    std::weak_ptr<const void> life;  // the texture's: expired once it is gone
  };
  static bool quarterTurned(const SDL_Vertex* triangle);
  SDL_Texture* deviceCopyOf(const Texture& texture);
  SDL_Vertex toPixel(const Vertex& v) const;
  // Draws scratch_ as triangles, then empties it.
  void drawScratch(SDL_Texture* texture);
  void submit(SDL_Texture* texture, size_t first, size_t count);
  // An upright quad: the texels it shows, the pixels it covers, its mirroring.
  struct Upright {
    SDL_Rect source;
    SDL_FRect target;
    SDL_RendererFlip flip;
    SDL_Color color;
  };
  // The quad of pixel corners bl, br, tr, tl as one, when a copy (or a fill,
  // without a texture) shows it as its triangles would.
  static std::optional<Upright> upright(const Texture* texture, const SDL_Vertex* corners);
  void drawUpright(SDL_Texture* texture, const Upright& quad);
  SDL_Renderer* device_;
  std::unordered_map<uint64_t, DeviceCopy> copies_;  // by texture serial
  bool software_ = false;
  Size design_;
  Size output_;
  std::vector<SDL_Vertex> scratch_;
};

// Writes an RGBA32 surface as a PNG file; false with one log line.
bool savePng(SDL_Surface* surface, const std::string& file);

// Draws stage pictures with SDL's software renderer into an RGBA32 surface of
// the design size. Needs no display; the same frame always gives the same pixels.
class SoftwareCanvas {
 public:
  // Null, with one log line, when SDL cannot make the surface or renderer.
  static std::unique_ptr<SoftwareCanvas> create(Size designSize);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // Draws the stage's current picture (the stage is not stepped).
  void draw(Stage& stage);
  // The picture, owned by the canvas.
  SDL_Surface* surface() const { return surface_; }
  // The pixel at (x, y), origin top-left; transparent black outside.
  Color4 pixel(int x, int y) const;
  bool savePng(const std::string& file) const { return engine::savePng(surface_, file); }

 private:
  SoftwareCanvas(SDL_Surface* surface, SDL_Renderer* device, Size designSize);
  SDL_Surface* surface_;
  SDL_Renderer* device_;
  SdlRenderer renderer_;
};

struct WindowOptions {
  int width = 960;  // window units (the units of mouse events)
  int height = 540;
  bool fullscreen = false;  // desktop-sized, no mode change
};

// A resizable window with an accelerated renderer where there is one, else
// SDL's software renderer. Starts SDL's video on open and stops it when destroyed.
class SdlWindow {
 public:
  // Null, with one log line, when no window can be opened.
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, Size designSize);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  // The title bar's text: the view name the game gives its stage.
  void setTitle(const std::string& title);
  SdlRenderer& renderer() { return *renderer_; }
  bool isAccelerated() const { return accelerated_; }
  // Current size in window units, as mouse positions are given.
  Size size() const;
  // Between a window and the whole screen (the desktop's size, no mode
  // change); back to the window's place and size from before. What the
  // window system grants is what size() then reports, and what is drawn for.
  void toggleFullscreen();
  bool isFullscreen() const { return fullscreen_; }
  // Draws the stage's current picture and shows it.
  void present(Stage& stage);
  // Draws the stage's current picture and writes it, at the window's pixel
  // size, as a PNG; false with one log line.
  bool savePicture(Stage& stage, const std::string& file);

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* device, bool accelerated, Size designSize);
  void drawFrame(Stage& stage);
  // Moves and sizes the window to area (window units), with or without borders.
  void place(const SDL_Rect& area, bool bordered);
  SDL_Window* window_;
  SDL_Renderer* device_;
  bool accelerated_;
  bool fullscreen_ = false;
  SDL_Rect windowed_{};  // the window's place and size before it covered the screen
  std::unique_ptr<SdlRenderer> renderer_;
};

// One input as the pump passed it on: what a recording of a game keeps.
struct HeardInput {
  enum class Kind { Touch, KeyDown, KeyUp, Background, Foreground, FocusLost };
  Kind kind = Kind::Touch;
  TouchPhase phase = TouchPhase::Began;  // Touch
  Vec2 point{};                          // Touch: design point
  KeyCode key = KeyCode::Other;          // KeyDown, KeyUp
};

// What the pump tells its owner besides the stage's own input.
struct PumpHooks {
  std::function<void()> enteredBackground;    // the window was minimised
  std::function<void()> willEnterForeground;  // it was restored after that
  // Space, Up, Down, S or P went down (repeats ignored), between steps; the
  // game taps the matching button when it is visible and enabled.
  std::function<void(KeyCode)> keyToButton;
  // The window lost the keyboard focus (another window took it, or it was
  // minimised): a game under way pauses.
  std::function<void()> focusLost;
  // Every input the pump acts on, before it acts: touches, the game's keys
  // going down (repeats ignored) and up, background, foreground, focus lost.
  std::function<void(const HeardInput&)> heard;
};

// F11, or Enter with Alt, pressed (not repeated): the window's full-screen switch.
bool isFullscreenToggle(const SDL_Event& event);

// Turns SDL events into stage input: the left mouse button is touch 0
// (began / moved while held / ended), Escape is the back key (the only key
// the key listeners hear), and the game's keys go to the key-to-button hook
// alone. The mouse cursor is wanted until the game's keys are played, and
// again as soon as the mouse moves.
class InputPump {
 public:
  // stage must outlive the pump.
  InputPump(Stage& stage, PumpHooks hooks);
  // Handles one event; windowSize in window units (SdlWindow::size()).
  void handle(const SDL_Event& event, Size windowSize);
  // The key pressed and let go, as the keyboard gives it (a script's key).
  void pressKey(KeyCode key);
  // The key going down, or coming up, alone (a recorded game's key).
  void keyDown(KeyCode key);
  void keyUp(KeyCode key);
  // The window was closed or the program asked to quit.
  bool quitRequested() const { return quit_; }
  bool inBackground() const { return background_; }
  // False while the player plays with the keyboard.
  bool wantsCursor() const { return wantsCursor_; }
  PumpHooks& hooks() { return hooks_; }

 private:
  void enterBackground();
  void enterForeground();
  void touch(TouchPhase phase, Vec2 designPoint);
  void hear(const HeardInput& input) {
    if (hooks_.heard) hooks_.heard(input);
  }
  void sendKey(Uint32 type, KeyCode key);
  Stage& stage_;
  PumpHooks hooks_;
  bool mouseDown_ = false;
  bool quit_ = false;
  bool background_ = false;
  bool wantsCursor_ = true;
};

// Fixed steps paced by a clock: an accumulator of elapsed time, with a stall
// longer than maxStall counted as maxStall (never replayed in full).
class FramePacer {
 public:
  // Seconds on a monotonic clock.
  using Clock = std::function<double()>;
  static constexpr double kDefaultMaxStall = 0.25;
  // The wall clock (SDL's performance counter) by default.
  explicit FramePacer(Clock clock = {}, double maxStall = kDefaultMaxStall);
  // Whole steps of interval seconds due since the last call; the rest carries over.
  int stepsDue(double interval);
  // Forgets the time so far (after frames were stopped).
  void reset();

 private:
  Clock clock_;
  double maxStall_;
  double last_;
  double accumulated_ = 0;
};

// The windowed frame loop: pumps events (F11 and Alt+Enter switch full
// screen), steps the stage as the pacer says and shows a picture after the
// steps of each turn.
class WindowLoop {
 public:
  // stage and window must outlive the loop.
  WindowLoop(Stage& stage, SdlWindow& window, PumpHooks hooks);
  // Called before every stage step (scripted input).
  void setBeforeStep(std::function<void()> beforeStep) { beforeStep_ = std::move(beforeStep); }
  // Called after every stage step, before it is shown (pictures, run limits).
  void setAfterStep(std::function<void()> afterStep) { afterStep_ = std::move(afterStep); }
  // Asked while the stage's frames are stopped and the window is not
  // minimised: true keeps the run's clock going, steps and all, so that what
  // waits on that clock (a script's foreground) still comes.
  void setClockGoesOn(std::function<bool()> goesOn) { clockGoesOn_ = std::move(goesOn); }
  // Asked at every turn of the loop, frames stopped or not: true ends run()
  // (a signal caught outside SDL's own).
  void setStopWhen(std::function<bool()> stopWhen) { stopWhen_ = std::move(stopWhen); }
  // Runs until the window is closed or stop() is called.
  void run();
  // Ends run() after the current step.
  void stop() { stopped_ = true; }
  InputPump& pump() { return pump_; }

 private:
  // Hides or shows the mouse cursor as the pump wants it.
  void followCursorWish();
  Stage& stage_;
  SdlWindow& window_;
  InputPump pump_;
  FramePacer pacer_;
  bool cursorShown_ = true;
  std::function<void()> beforeStep_;
  std::function<void()> afterStep_;
  std::function<bool()> clockGoesOn_;
  std::function<bool()> stopWhen_;
  bool stopped_ = false;
};

// Plays WAV, MP3 and MIDI (through FluidSynth and a General MIDI soundfont)
// with SDL_mixer. Decoded effects and opened tunes are kept per file until the
// backend is destroyed, which halts everything and closes the device. At most
// one exists at a time, since SDL_mixer's state is process-wide.
class MixerAudio final : public AudioBackend {
 public:
  // Opens the default audio device, or SDL's dummy driver when that fails
  // (saying so once in the log). Null, with a log line, when SDL audio cannot
  // start at all or another MixerAudio is open.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;

  bool isMusicPlaying() const override;

  // True when the device fell back to SDL's dummy driver.
  bool usesDummyDriver() const;

 private:
  struct Device;
  explicit MixerAudio(std::unique_ptr<Device> device);

  bool onPreloadMusic(const std::string& path, const std::filesystem::path& file) override;
  void onPlayMusic(const std::string& path, const std::filesystem::path& file, bool loop) override;
  void onPauseMusic() override;
  void onResumeMusic() override;
  void onStopMusic() override;
  bool onPreloadEffect(const std::string& path, const std::filesystem::path& file) override;
  int onPlayEffect(const std::string& path, const std::filesystem::path& file, float pitch,
                   float pan, float gain) override;

  std::unique_ptr<Device> device_;
};

}  // namespace engine

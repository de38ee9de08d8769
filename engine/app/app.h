#pragma once
// The application object, the start hook and the bridge to the host.
//
// On a phone the host (its Java layer) starts the native library through a
// C-linkage start hook, then drives the application object's callbacks. The
// desktop launcher plays the host's part: it calls the same hook, registers
// stand-ins for the host's static methods, and calls the callbacks.

#include <functional>
#include <string>

namespace engine {

class App {
 public:
  // Registers this object as the process-wide application.
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The registered application, or null before the start hook made one.
  static App* instance();

  // The host is ready: set up the view and start the first scene. False aborts the start.
  virtual bool launched() = 0;
  // The app went to the background.
  virtual void enteredBackground() {}
  // The app is about to come back to the foreground.
  virtual void willEnterForeground() {}
  // The host is about to end the app (its window closed, an exit asked for).
  virtual void willQuit() {}
};

namespace host {

// A static method of the host, identified as the host's reflection would find it.
using StaticMethod = std::function<void()>;

// Makes className.method with that signature callable (the launcher's stand-ins).
void registerStaticMethod(const std::string& className, const std::string& method,
                          const std::string& signature, StaticMethod body);
// Calls it; false (and one log line) when no such method is registered.
bool callStaticMethod(const std::string& className, const std::string& method,
                      const std::string& signature);
// Told of every call, found or not (the launcher's trace).
void setCallObserver(std::function<void(const std::string& method)> observer);
void clear();

}  // namespace host
}  // namespace engine

// The start hook the host calls once, before launching the application. The
// game defines it; it creates the application object. The two pointers are
// the host's environment and its activity object (null on the desktop).
extern "C" void flipside_start_hook(void* hostEnv, void* activity);

/*
 * Holds two process-wide things: a pointer to the latest application object, kept up by its
 * constructor and destructor, and a table of callable host methods keyed by class, method and
 * signature. One mutex guards the table and the call observer, but not the application pointer.
 */
#include "engine/app/app.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/base/log.h"

namespace engine {
namespace {
App* currentApp = nullptr;
}

App::App() {
  if (currentApp) log::warning("app", "a second application object replaces the first");
  currentApp = this;
}

App::~App() {
  // If a second object has taken over, destroying the first must leave the second registered.
  if (currentApp == this) currentApp = nullptr;
}

App* App::instance() { return currentApp; }

namespace host {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

struct Registry {
  std::mutex mutex;
  std::map<Key, StaticMethod> methods;
  std::function<void(const std::string&)> observer;
};

Registry& registry() {
  // Never deleted, so it can still be used while other statics are being destroyed at exit.
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

void registerStaticMethod(const std::string& className, const std::string& method,
                          const std::string& signature, StaticMethod body) {
  std::lock_guard lock(registry().mutex);
  registry().methods[{className, method, signature}] = std::move(body);
}

bool callStaticMethod(const std::string& className, const std::string& method,
                      const std::string& signature) {
  // Copied under the lock and called after it is released: a body or observer that registers or
  // calls a host method would otherwise lock the same non-recursive mutex twice. An empty
  // registered body counts as not found.
  StaticMethod body;
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard lock(registry().mutex);
    auto it = registry().methods.find({className, method, signature});
    if (it != registry().methods.end()) body = it->second;
    observer = registry().observer;
  }
  if (observer) observer(method);
  if (!body) {
    log::warning("host", "no static method %s.%s%s", className.c_str(), method.c_str(),
                 signature.c_str());
    return false;
  }
  body();
  return true;
}

void setCallObserver(std::function<void(const std::string&)> observer) {
  std::lock_guard lock(registry().mutex);
  registry().observer = std::move(observer);
}

void clear() {
  std::lock_guard lock(registry().mutex);
  registry().methods.clear();
  registry().observer = nullptr;
}

}  // namespace host
}  // namespace engine

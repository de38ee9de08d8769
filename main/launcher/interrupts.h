#pragma once
// Ctrl+C, a plain kill or the terminal closing (SIGHUP) ends a run as its own
// end would: the game is told and saves the profile, the trace is whole and
// what the run made for itself is cleared away.

#include <initializer_list>
#include <vector>

namespace flipside {

// Takes the given signals for the life of the object, noting the last one caught.
class Interrupts {
 public:
  explicit Interrupts(std::initializer_list<int> signals);
  ~Interrupts();
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;

  // The last signal caught while an object lives; 0 for none.
  static int caught();

 private:
  struct Previous {
    int signal;
    void (*handler)(int);
  };
  std::vector<Previous> previous_;
};

}  // namespace flipside

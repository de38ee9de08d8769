/*
 * Installs a handler that only stores the signal's number in a static flag, which a run loop polls
 * through caught(), and restores the earlier handlers on destruction.
 */
#include "launcher/interrupts.h"

#include <csignal>

namespace flipside {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;
void note(int signal) { caughtSignal = signal; }

}  // namespace

Interrupts::Interrupts(std::initializer_list<int> signals) {
  caughtSignal = 0;
  for (int signal : signals) previous_.push_back({signal, std::signal(signal, note)});
}

Interrupts::~Interrupts() {
  for (const Previous& p : previous_) std::signal(p.signal, p.handler);
}

int Interrupts::caught() { return caughtSignal; }

}  // namespace flipside

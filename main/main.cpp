#include <cstdio>

int main() {
  std::puts("flipside: nothing to run yet");
  return 0;
}

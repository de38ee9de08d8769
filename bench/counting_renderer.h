#pragma once
// A renderer for benchmarks: counts vertices so the drawing cannot be optimised away.

#include <benchmark/benchmark.h>

#include "engine/render/renderer.h"

namespace engine {

class CountingRenderer : public Renderer {
 public:
  void drawTriangles(const Texture*, const Vertex* vertices, size_t count) override {
    total += count;
    benchmark::DoNotOptimize(vertices);
  }
  size_t total = 0;
};

}  // namespace engine

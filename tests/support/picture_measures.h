#pragma once
// Pictures the binary wrote, read back and measured: how fine their detail is
// and how far two of them are apart, for tests of screens of any size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/texture_decode.h"

namespace engine::testing {

// RGBA pixels, rows top to bottom; empty when the file is no PNG.
struct Picture {
  int width = 0, height = 0;
  std::vector<float> rgba;  // 0..255
  float at(int x, int y, int channel) const {
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(channel)];
  }
};

// Width and height of a PNG file, from its header; 0 x 0 when it is none.
inline std::pair<int, int> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' ||
      header[2] != 'N' || header[3] != 'G') {
    return {0, 0};
  }
  auto word = [&](int at) {
    return static_cast<int>((uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
                            (uint32_t{header[at + 2]} << 8) | header[at + 3]);
  };
  return {word(16), word(20)};
}

inline Picture readPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto decoded = decodePng(bytes, 8192, error);
  Picture p;
  if (!decoded) return p;
  p.width = decoded->width;
  p.height = decoded->height;
  p.rgba.assign(decoded->rgba.begin(), decoded->rgba.end());
  return p;
}

// Half the size, each pixel the mean of a 2 x 2 block.
inline Picture halved(const Picture& p) {
  Picture h;
  h.width = p.width / 2;
  h.height = p.height / 2;
  h.rgba.resize(static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 4);
  for (int y = 0; y < h.height; ++y) {
    for (int x = 0; x < h.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        float sum = p.at(2 * x, 2 * y, c) + p.at(2 * x + 1, 2 * y, c) + p.at(2 * x, 2 * y + 1, c) +
                    p.at(2 * x + 1, 2 * y + 1, c);
        h.rgba[(static_cast<size_t>(y) * static_cast<size_t>(h.width) + static_cast<size_t>(x)) *
                   4 +
               static_cast<size_t>(c)] = sum / 4;
      }
    }
  }
  return h;
}

// Twice the size, stretched smoothly (bilinear, pixel centres aligned): the
// design-size picture as a window twice as large would show it at best.
inline Picture doubled(const Picture& p) {
  Picture d;
  d.width = p.width * 2;
  d.height = p.height * 2;
  d.rgba.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
  for (int y = 0; y < d.height; ++y) {
    float sy = std::clamp((static_cast<float>(y) + 0.5f) / 2 - 0.5f, 0.0f,
                          static_cast<float>(p.height - 1));
    int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, p.height - 1);
    float fy = sy - static_cast<float>(y0);
    for (int x = 0; x < d.width; ++x) {
      float sx = std::clamp((static_cast<float>(x) + 0.5f) / 2 - 0.5f, 0.0f,
                            static_cast<float>(p.width - 1));
      int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, p.width - 1);
      float fx = sx - static_cast<float>(x0);
      for (int c = 0; c < 4; ++c) {
        float top = p.at(x0, y0, c) * (1 - fx) + p.at(x1, y0, c) * fx;
        float bottom = p.at(x0, y1, c) * (1 - fx) + p.at(x1, y1, c) * fx;
        d.rgba[(static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)) *
                   4 +
               static_cast<size_t>(c)] = top * (1 - fy) + bottom * fy;
      }
    }
  }
  return d;
}

// Detail finer than a pixel of half the size: the mean distance (0..255, over
// the colour channels) of each pixel from the mean of its 2 x 2 block. Nil for
// a picture stretched from one of half its size pixel for pixel, as a
// renderer stretches by default, however steep its steps.
inline double finerThanHalf(const Picture& p) {
  Picture h = halved(p);
  double sum = 0;
  for (int y = 0; y < h.height * 2; ++y) {
    for (int x = 0; x < h.width * 2; ++x) {
      for (int c = 0; c < 3; ++c) sum += std::abs(p.at(x, y, c) - h.at(x / 2, y / 2, c));
    }
  }
  double count = static_cast<double>(h.width) * h.height * 4 * 3;
  return count > 0 ? sum / count : 0;
}

// Edge energy: the mean square of the gradient (dx^2 + dy^2 over the colour
// channels, 0..255 each). A step spread over two pixels has half the energy
// of the same step in one, so a picture stretched smoothly from half its size
// has about half that of one drawn at its size; the mean gradient itself
// would not tell them apart.
inline double edgeEnergy(const Picture& p) {
  double sum = 0;
  for (int y = 0; y + 1 < p.height; ++y) {
    for (int x = 0; x + 1 < p.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        float dx = p.at(x + 1, y, c) - p.at(x, y, c), dy = p.at(x, y + 1, c) - p.at(x, y, c);
        sum += dx * dx + dy * dy;
      }
    }
  }
  double count = static_cast<double>(p.width - 1) * (p.height - 1) * 3;
  return count > 0 ? sum / count : 0;
}

// How far two pictures of one size are apart, over the colour channels: the
// mean distance of their pixels, and the largest distance of the means of
// any block of side blockSide (a picture missing or misplaced shows there).
struct Apart {
  double mean = 255;
  double worstBlock = 255;
};

inline Apart apart(const Picture& a, const Picture& b, int blockSide) {
  Apart result;
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return result;
  double sum = 0;
  result.worstBlock = 0;
  for (int by = 0; by + blockSide <= a.height; by += blockSide) {
    for (int bx = 0; bx + blockSide <= a.width; bx += blockSide) {
      for (int c = 0; c < 3; ++c) {
        double blockA = 0, blockB = 0;
        for (int y = by; y < by + blockSide; ++y) {
          for (int x = bx; x < bx + blockSide; ++x) {
            blockA += a.at(x, y, c);
            blockB += b.at(x, y, c);
            sum += std::abs(a.at(x, y, c) - b.at(x, y, c));
          }
        }
        result.worstBlock =
            std::max(result.worstBlock, std::abs(blockA - blockB) / (blockSide * blockSide));
      }
    }
  }
  int wholeBlocks = (a.width / blockSide) * (a.height / blockSide);
  result.mean = sum / (static_cast<double>(wholeBlocks) * blockSide * blockSide * 3);
  return result;
}

}  // namespace engine::testing

// SPDX-License-Identifier: MIT
// The scene of the sprite benchmarks, shared by reef's program and its peers': N sprites of
// 32 x 32 from one atlas of eight pictures (soft discs, so every pixel is blended), all
// moving and bouncing off the edges of a 768 x 1024 frame. Plain C++ with no dependency.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace spritebench {

constexpr int kW = 768, kH = 1024;
constexpr int kTile = 32, kTiles = 8;
constexpr int kWarmFrames = 20;

// Atlas pixels, kTiles tiles side by side, straight (not premultiplied) RGBA, top row first.
inline std::vector<uint8_t> atlasPixels() {
  std::vector<uint8_t> px(size_t(kTile) * kTiles * kTile * 4);
  for (int t = 0; t < kTiles; ++t)
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        float dx = x + 0.5f - kTile / 2.f, dy = y + 0.5f - kTile / 2.f;
        float d = std::sqrt(dx * dx + dy * dy) / (kTile / 2.f);
        float a = std::clamp(1.2f - d, 0.f, 1.f) * 0.9f + 0.05f;
        uint8_t* p = &px[(size_t(y) * kTile * kTiles + size_t(t) * kTile + x) * 4];
        p[0] = uint8_t(60 + 24 * t);
        p[1] = uint8_t(250 - 20 * t);
        p[2] = uint8_t(120 + (x * 4) % 120);
        p[3] = uint8_t(a * 255);
      }
  return px;
}

struct Sprite {
  float x, y, vx, vy;
  int tile;
};

inline std::vector<Sprite> makeSprites(int n) {
  std::vector<Sprite> s(static_cast<size_t>(n));
  uint32_t r = 12345;
  auto next = [&] {
    r = r * 1664525u + 1013904223u;
    return float(r >> 8) / float(1 << 24);
  };
  for (auto& p : s) {
    p.x = next() * kW;
    p.y = next() * kH;
    p.vx = (next() - 0.5f) * 6;
    p.vy = (next() - 0.5f) * 6;
    p.tile = int(next() * kTiles) % kTiles;
  }
  return s;
}

// One frame of movement: centres stay inside the frame.
inline void step(std::vector<Sprite>& s) {
  for (auto& p : s) {
    p.x += p.vx;
    p.y += p.vy;
    if (p.x < 0 || p.x > kW) p.vx = -p.vx, p.x = std::clamp(p.x, 0.f, float(kW));
    if (p.y < 0 || p.y > kH) p.vy = -p.vy, p.y = std::clamp(p.y, 0.f, float(kH));
  }
}

inline int framesFor(int n) { return n >= 50000 ? 40 : n >= 10000 ? 80 : 160; }

// Sprite counts from the command line (default 1000 10000 50000).
inline std::vector<int> counts(int argc, char** argv) {
  std::vector<int> c;
  for (int i = 1; i < argc; ++i) c.push_back(std::atoi(argv[i]));
  c.erase(std::remove_if(c.begin(), c.end(), [](int n) { return n <= 0; }), c.end());
  if (c.empty()) c = {1000, 10000, 50000};
  return c;
}

// Runs `frame` (move, draw, finish) for the warm-up and measured frames; prints one line:
// "<who> <n> <median ms> <min ms>".
template <class F>
void run(const char* who, int n, F frame) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> t;
  for (int i = 0; i < kWarmFrames + framesFor(n); ++i) {
    auto start = Clock::now();
    frame();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (i >= kWarmFrames) t.push_back(ms);
  }
  std::sort(t.begin(), t.end());
  std::printf("%s %d %.3f %.3f\n", who, n, t[t.size() / 2], t.front());
  std::fflush(stdout);
}

}  // namespace spritebench

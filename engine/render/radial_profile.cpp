// SPDX-License-Identifier: MIT
#include "engine/render/radial_profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace reef {
namespace {

// The fit follows the mean texel of rings this many texels wide around the middle.
constexpr double kRing = 0.5;
// How far, in steps of 1/255, the rings' means may lie from the fitted lines for the fit to
// look no further, and any texel from the profile.
constexpr double kRingSlack = 0.75, kTexelSlack = 1.5;
// Rings this many steps from the middle's alpha or from nothing are left out of the fit: a
// ring across a bend of the profile averages texels on both sides of it, off both lines.
constexpr double kBendMargin = 6;
// The steepest fall, in steps a texel, of a round drawn from its profile: a filtered sample
// between the texels of a steeper one can be several steps off the line through them.
constexpr double kSteepest = 16;

struct Knot {
  double d, a;  // distance in texels, alpha in steps
};

struct Line {
  double first, slope;  // alpha in steps at distance 0, and per texel
};

// Least-squares lines through runs of points, from running sums.
class Sums {
 public:
  explicit Sums(const std::vector<Knot>& k) : at_(k.size() + 1) {
    for (size_t i = 0; i < k.size(); ++i) {
      const Knot& p = k[i];
      at_[i + 1] = {at_[i].n + 1, at_[i].d + p.d, at_[i].a + p.a, at_[i].dd + p.d * p.d,
                    at_[i].da + p.d * p.a};
    }
  }
  // The line through points [i, j) (two at least, at different distances).
  Line line(size_t i, size_t j) const {
    double n = at_[j].n - at_[i].n, d = at_[j].d - at_[i].d, a = at_[j].a - at_[i].a;
    double dd = at_[j].dd - at_[i].dd, da = at_[j].da - at_[i].da;
    double den = n * dd - d * d;
    double slope = den > 0 ? (n * da - d * a) / den : 0;
    return {(a - slope * d) / n, slope};
  }

 private:
  struct Sum {
    double n = 0, d = 0, a = 0, dd = 0, da = 0;
  };
  std::vector<Sum> at_;
};

}  // namespace

float RadialProfile::alphaAt(float d) const {
  float a = first[0] + slope[0] * d;
  for (int i = 1; i < kMostLines; ++i) a = std::max(a, first[i] + slope[i] * d);
  return std::clamp(a, 0.0f, top);
}

RadialProfile RadialProfile::fit(const uint8_t* rgba, int w, int h) {
  RadialProfile p;
  if (!rgba || w < 8 || h < 8) return p;
  auto texel = [&](int x, int y) { return rgba + (size_t(y) * w + x) * 4; };
  auto clear = [](const uint8_t* t) { return (t[0] | t[1] | t[2] | t[3]) == 0; };
  for (int x = 0; x < w; ++x)
    if (!clear(texel(x, 0)) || !clear(texel(x, h - 1))) return p;
  for (int y = 0; y < h; ++y)
    if (!clear(texel(0, y)) || !clear(texel(w - 1, y))) return p;

  // The colour, from the most opaque texel.
  const uint8_t* most = rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (texel(x, y)[3] > most[3]) most = texel(x, y);
  if (most[3] == 0) return p;
  for (int c = 0; c < 3; ++c) p.colour[c] = float(most[c]) / float(most[3]);

  // Every texel of that colour, and the mean alpha of each ring.
  double cx = w / 2.0, cy = h / 2.0;
  auto distance = [&](int x, int y) {
    double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return std::sqrt(dx * dx + dy * dy);
  };
  size_t rings = size_t(std::sqrt(cx * cx + cy * cy) / kRing) + 1;
  std::vector<double> sumD(rings, 0), sumA(rings, 0);
  std::vector<int> count(rings, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* t = texel(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::fabs(t[c] - p.colour[c] * t[3]) > kTexelSlack) return p;
      double d = distance(x, y);
      size_t r = std::min(rings - 1, size_t(d / kRing));
      sumD[r] += d, sumA[r] += t[3], ++count[r];
    }
  std::vector<Knot> ring;
  for (size_t r = 0; r < rings; ++r)
    if (count[r]) ring.push_back({sumD[r] / count[r], sumA[r] / count[r]});
  // The rings between the level middle and nothing, where it falls: one line through them,
  // or two (the inner one steeper) split where they fit the rings best.
  double top = ring.front().a;
  std::vector<Knot> fall;
  for (const Knot& r : ring)
    if (r.a > kBendMargin && r.a < top - kBendMargin) fall.push_back(r);
  if (fall.size() < 2) return p;
  Sums sums(fall);
  // The largest distance of a ring's mean from the lines, or one past `bound` as soon as it
  // is past it.
  auto worst = [&](const Line* lines, int n, double bound) {
    double e = 0;
    for (const Knot& r : ring) {
      double a = lines[0].first + lines[0].slope * r.d;
      for (int i = 1; i < n; ++i) a = std::max(a, lines[i].first + lines[i].slope * r.d);
      e = std::max(e, std::fabs(std::clamp(a, 0.0, top) - r.a));
      if (e > bound) return e;
    }
    return e;
  };
  Line best[kMostLines] = {sums.line(0, fall.size()), sums.line(0, fall.size())};
  double bestError = worst(best, 1, HUGE_VAL);
  bool oneWillDo = bestError <= kRingSlack;
  for (size_t split = 2; split + 2 <= fall.size() && !oneWillDo; ++split) {
    Line two[kMostLines] = {sums.line(0, split), sums.line(split, fall.size())};
    if (!(two[0].slope < two[1].slope)) continue;
    double e = worst(two, 2, bestError);
    if (e < bestError) bestError = e, best[0] = two[0], best[1] = two[1];
  }
  p.top = float(top / 255);
  for (int i = 0; i < kMostLines; ++i) {
    if (!(best[i].slope < 0 && best[i].slope >= -kSteepest)) return RadialProfile();
    p.first[i] = float(best[i].first / 255);
    p.slope[i] = float(best[i].slope / 255);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (std::fabs(p.alphaAt(float(distance(x, y))) * 255 - texel(x, y)[3]) > kTexelSlack)
        return RadialProfile();
  p.built = true;
  return p;
}

}  // namespace reef

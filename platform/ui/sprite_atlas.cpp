/*
 * Paints the built-in UI sprites in code and packs them into one RGBA image. Each paint function
 * combines signed distances with min (union), max (intersection) and a subtracted constant
 * (growth), then hands them to a Painter, which turns distance into edge coverage and stacks the
 * layers. SpriteAtlasBuilder places all cells on shelves first, because the image height follows
 * from that, then paints, bleeds and copies them one by one and records their UV rectangles. Paint
 * functions use fixed pixel coordinates of their own cell, so they suit only the size given in
 * Definitions.
 */
#include "platform/ui/sprite_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/color.h"

namespace platform {

namespace {

// Distances are in pixels of the sprite's cell, +y down; negative inside.
using Sdf = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// `half` includes the rounding, so a larger radius cuts the corners without growing the box. The
// first term measures outside the inner box, the second inside it: with half (10, 10) and radius 2
// the centre gives q = (-8, -8), hence 0 - 8 - 2 = -10. The radius should not exceed the smaller
// half extent.
float RoundBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
  const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Distance to the nearest point of the segment a-b, less the radius; clamping h to the ends is
// what makes the caps round. The two points must differ, or the division is by zero.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 pa = p - a;
  const Vec2 ba = b - a;
  const float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - radius;
}

// Any simple polygon (after Inigo Quilez's exact polygon distance).
template <std::size_t N>
float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  // j trails i by one and starts at the last vertex, so the closing edge is included. Neighbouring
  // vertices must differ, since each edge's squared length is a divisor.
  for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    // Each edge crossed by a horizontal ray from p flips the sign, so an odd number of crossings
    // means inside, whichever way the vertices wind. Pairing >= with < counts a vertex shared by
    // two edges only once.
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  // Squared distances were compared in the loop, so a single root at the end is enough.
  return s * std::sqrt(d);
}

// Outer and inner points alternate every 36 degrees. The start at -PI/2 points up because +y is
// down: centre (64, 68) with outer 60 puts the first tip at (64, 8).
std::array<Vec2, 10> StarPoints(Vec2 centre, float outer, float inner) {
  std::array<Vec2, 10> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = -PI / 2.0f + static_cast<float>(i) * PI / 5.0f;
    const float r = i % 2 == 0 ? outer : inner;
    points[static_cast<std::size_t>(i)] = centre + r * Vec2(std::cos(angle), std::sin(angle));
  }
  return points;
}

// An arc of a ring, from angle `from` to `to` (radians, clockwise on screen from +x).
float Arc(Vec2 p, Vec2 centre, float radius, float thickness, float from, float to) {
  const Vec2 d = p - centre;
  // atan2 answers within -PI to PI, so angles below `from` are moved up by full turns before the
  // comparison with `to`. This lets an arc run past PI, as the restart icon's does with its end at
  // 1.45 PI.
  float angle = std::atan2(d.y, d.x);
  while (angle < from) angle += 2.0f * PI;
  if (angle <= to) return std::abs(glm::length(d) - radius) - thickness;
  const Vec2 a = centre + radius * Vec2(std::cos(from), std::sin(from));
  const Vec2 b = centre + radius * Vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - a), glm::length(p - b)) - thickness;
}

// Paints layers into one cell, each layer over the ones before (straight alpha).
class Painter {
 public:
  Painter(int width, int height)
      : _width(width),
        _height(height),
        _pixels(static_cast<std::size_t>(width * height), Color::Clear()),
        _bled(_pixels.size(), false),
        _bledNext(_pixels.size(), false) {}

  // `softness` widens the edge (pixels) for shadows and glows.
  void Fill(const Sdf& shape, const std::function<Color(Vec2)>& color, float softness = 1.0f) {
    for (int y = 0; y < _height; ++y) {
      for (int x = 0; x < _width; ++x) {
        // Shapes are sampled at pixel centres, hence the half pixel.
        const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // The edge ramp is centred on the shape's outline and `softness` pixels wide: with 1 it
        // runs from full at -0.5 to nothing at +0.5, with 8 from -4 to +4. A soft shape therefore
        // reaches softness / 2 beyond its outline and needs that much room in the cell.
        const float coverage = Clamp01(0.5f - shape(p) / softness);
        if (coverage <= 0.0f) continue;
        Color src = color(p);
        src.a *= coverage;
        Color& dst = _pixels[GridIndex(x, y, _width)];
        const float outA = src.a + dst.a * (1.0f - src.a);
        // Guards the division by outA in `mix`, which undoes the alpha weighting because colours
        // are stored unmultiplied.
        if (outA <= 0.0f) continue;
        const auto mix = [&](float s, float d) {
          return (s * src.a + d * dst.a * (1.0f - src.a)) / outA;
        };
        dst = Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA);
      }
    }
  }
  void Fill(const Sdf& shape, Color color, float softness = 1.0f) {
    Fill(
        shape, [color](Vec2) { return color; }, softness);
  }
  // A vertical gradient from `top` at row y0 to `bottom` at row y1.
  static std::function<Color(Vec2)> Vertical(Color top, Color bottom, float y0, float y1) {
    return [=](Vec2 p) { return Lerp(top, bottom, InverseLerp(y0, y1, p.y)); };
  }

  int Width() const { return _width; }
  int Height() const { return _height; }
  const Color& At(int x, int y) const { return _pixels[GridIndex(x, y, _width)]; }

  // Gives fully transparent pixels the colour of their drawn neighbours (keeping alpha 0), a few
  // pixels deep, so that filtering at a sprite's edge blends towards its own colour and not a
  // light fringe.
  void BleedColours(int passes) {
    // Each pass reads _pixels and _bled and writes only the `next` copies, so colour spreads
    // exactly one pixel per pass. Writing in place would let it run along the scan direction
    // within a single pass.
    std::vector<Color> next = _pixels;
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
          if (At(x, y).a > 0.0f) continue;
          Color sum = Color::Clear();
          float weight = 0.0f;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx;
              const int ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) continue;
              const Color& n = At(nx, ny);
              // An undrawn neighbour counts only once it has received a colour itself; otherwise
              // the empty cell's clear colour would be averaged in.
              if (n.a <= 0.0f && !_bled[Index(nx, ny)]) continue;
              sum = sum + Color(n.r, n.g, n.b, 0.0f);
              weight += 1.0f;
            }
          }
          if (weight > 0.0f) {
            // Alpha stays 0, so the sprite's visible shape does not change. Pixels filled in an
            // earlier pass are averaged again in later ones.
            next[Index(x, y)] = Color(sum.r / weight, sum.g / weight, sum.b / weight, 0.0f);
            _bledNext[Index(x, y)] = true;
          }
        }
      }
      _pixels = next;
      _bled = _bledNext;
    }
  }

 private:
  std::size_t Index(int x, int y) const { return GridIndex(x, y, _width); }

  int _width;
  int _height;
  // Must stay declared ahead of the two flag vectors, whose initialisers take their size from it.
  std::vector<Color> _pixels;
  std::vector<bool> _bled;  // transparent, with a colour taken from its neighbours
  std::vector<bool> _bledNext;
};

// One row of the sprite table: `id` selects the slot in the atlas, `name` is what
// SpriteAtlas::Find matches, and `paint` draws into a fresh Painter of width × height.
struct SpriteDef {
  SpriteId id;
  const char* name;
  int width;
  int height;
  Vec4 border;
  std::function<void(Painter&)> paint;
};

constexpr Color GOLD_DARK{0.78f, 0.49f, 0.07f, 1.0f};
constexpr Color GOLD{1.0f, 0.80f, 0.20f, 1.0f};
constexpr Color GOLD_LIGHT{1.0f, 0.93f, 0.52f, 1.0f};
constexpr Color INK{0.16f, 0.12f, 0.20f, 1.0f};

void PaintCoin(Painter& p) {
  const Vec2 c(64.0f, 64.0f);
  // The rim is larger and 3 pixels lower than the face: it spans rows 7 to 127 against the face's
  // 7 to 121, so dark gold shows 6 pixels deep at the bottom and vanishes at the top.
  p.Fill([=](Vec2 q) { return Circle(q, c + Vec2(0.0f, 3.0f), 60.0f); }, GOLD_DARK);
  p.Fill([=](Vec2 q) { return Circle(q, c, 57.0f); }, Painter::Vertical(GOLD_LIGHT, GOLD, 8, 110));
  // The absolute value of a distance, less a constant, leaves a ring around the outline, here from
  // radius 40 to 46.
  p.Fill([=](Vec2 q) { return std::abs(Circle(q, c, 43.0f)) - 3.0f; }, GOLD_DARK.WithAlpha(0.7f));
  const auto star = StarPoints(c + Vec2(0.0f, 2.0f), 28.0f, 12.5f);
  p.Fill([=](Vec2 q) { return Polygon(q, star); }, GOLD_DARK.WithAlpha(0.85f));
  const auto starLit = StarPoints(c, 27.0f, 12.0f);
  p.Fill([=](Vec2 q) { return Polygon(q, starLit); }, GOLD_LIGHT);
  p.Fill([=](Vec2 q) { return Capsule(q, Vec2(34, 40), Vec2(46, 26), 5.0f); },
         Color(1, 1, 1, 0.75f));
}

void PaintChest(Painter& p) {
  const Color woodDark{0.45f, 0.22f, 0.10f, 1.0f};
  const Color wood{0.70f, 0.38f, 0.16f, 1.0f};
  const Color woodLight{0.86f, 0.52f, 0.24f, 1.0f};
  const auto body = [](Vec2 q) { return RoundBox(q, {96, 108}, {82, 46}, 12.0f); };
  const auto lid = [](Vec2 q) { return RoundBox(q, {96, 50}, {84, 32}, 22.0f); };
  // The body spans rows 62 to 154 and the lid 18 to 82. Their union gives one outline around both,
  // and painting the lid after the body hides the overlap.
  const auto whole = [=](Vec2 q) { return std::min(body(q), lid(q)); };
  p.Fill([=](Vec2 q) { return whole(q) - 5.0f; }, INK);
  p.Fill(body, Painter::Vertical(wood, woodDark, 70, 154));
  p.Fill(lid, Painter::Vertical(woodLight, wood, 18, 82));
  for (const float x : {44.0f, 148.0f}) {
    p.Fill(
        [=](Vec2 q) {
          // The bands are simple tall boxes; the intersection with the chest trims them to its
          // rounded silhouette.
          return std::max(RoundBox(q, {x, 86}, {9, 80}, 2.0f), whole(q));
        },
        Painter::Vertical(GOLD_LIGHT, GOLD, 10, 150));
  }
  p.Fill([](Vec2 q) { return RoundBox(q, {96, 82}, {86, 5}, 2.0f); }, GOLD_DARK);
  p.Fill([](Vec2 q) { return RoundBox(q, {96, 88}, {17, 21}, 6.0f) - 1.5f; }, INK);
  p.Fill([](Vec2 q) { return RoundBox(q, {96, 88}, {15, 19}, 5.0f); }, GOLD);
  p.Fill(
      [](Vec2 q) {
        return std::min(Circle(q, {96, 84}, 5.0f), RoundBox(q, {96, 94}, {2.5f, 7}, 1.0f));
      },
      INK);
  p.Fill([](Vec2 q) { return Capsule(q, {40, 34}, {72, 30}, 4.0f); }, Color(1, 1, 1, 0.35f));
}

// A hand pointing up, as the finish tutorial's "tap" hint: the index finger raised over a fist,
// the thumb folded across it.
void PaintHand(Painter& p) {
  const Color skin{1.0f, 0.93f, 0.84f, 1.0f};
  const Color cuff{0.36f, 0.62f, 0.98f, 1.0f};
  const auto finger = [](Vec2 q) { return Capsule(q, {62, 26}, {62, 112}, 17.0f); };
  const auto fist = [](Vec2 q) { return RoundBox(q, {88, 128}, {42, 38}, 26.0f); };
  const auto thumb = [](Vec2 q) { return Capsule(q, {52, 138}, {94, 126}, 13.0f); };
  const auto cuffShape = [](Vec2 q) { return RoundBox(q, {90, 177}, {36, 11}, 5.0f); };
  // Finger and fist are merged so that one gradient runs over both without a seam. The thumb stays
  // separate because it gets its own outline on top of them.
  const auto hand = [=](Vec2 q) { return std::min(finger(q), fist(q)); };
  p.Fill([=](Vec2 q) { return std::min({hand(q), thumb(q), cuffShape(q)}) - 6.0f; }, INK);
  p.Fill(hand, Painter::Vertical(Color::White(), skin, 20, 166));
  for (const float y : {106.0f, 124.0f, 142.0f}) {
    p.Fill(
        [=](Vec2 q) {
          // The finger creases are kept at least 3 pixels inside the fist's edge, so they never
          // touch the outline.
          return std::max(Capsule(q, {104, y}, {128, y}, 1.8f), fist(q) + 3.0f);
        },
        INK.WithAlpha(0.45f));
  }
  // Painted after the hand and before the thumb's own fill, this leaves a 2 pixel line where the
  // thumb crosses the fist.
  p.Fill([=](Vec2 q) { return thumb(q) - 2.0f; }, INK);
  p.Fill(thumb, Painter::Vertical(Color::White(), skin, 120, 150));
  p.Fill(cuffShape, cuff);
  p.Fill([](Vec2 q) { return Capsule(q, {56, 34}, {56, 62}, 4.0f); }, Color(1, 1, 1, 0.9f));
}

void PaintStar(Painter& p) {
  const auto outline = StarPoints({64, 68}, 60.0f, 27.0f);
  const auto star = StarPoints({64, 68}, 54.0f, 24.0f);
  p.Fill([=](Vec2 q) { return Polygon(q, outline) - 2.0f; }, Color(0.93f, 0.45f, 0.05f, 1.0f));
  p.Fill([=](Vec2 q) { return Polygon(q, star); },
         Painter::Vertical(Color(1.0f, 0.95f, 0.45f), Color(1.0f, 0.72f, 0.10f), 14, 110));
}

void PaintHeart(Painter& p) {
  // Two discs form the lobes and a downward triangle the point; the outline grows their union as a
  // whole, so no inner edges show.
  const auto heart = [](Vec2 q) {
    return std::min({Circle(q, {44, 50}, 30.0f), Circle(q, {84, 50}, 30.0f),
                     Polygon(q, std::array<Vec2, 3>{Vec2(17, 62), Vec2(111, 62), Vec2(64, 116)})});
  };
  p.Fill([=](Vec2 q) { return heart(q) - 4.0f; }, Color(0.62f, 0.05f, 0.18f, 1.0f));
  p.Fill(heart, Painter::Vertical(Color(1.0f, 0.45f, 0.55f), Color(0.92f, 0.12f, 0.30f), 20, 110));
  p.Fill([](Vec2 q) { return Capsule(q, {32, 42}, {42, 32}, 6.0f); }, Color(1, 1, 1, 0.6f));
}

// Icons are white so that an image colour tints them.
void PaintPlay(Painter& p) {
  const std::array<Vec2, 3> tri{Vec2(30, 18), Vec2(80, 48), Vec2(30, 78)};
  // Subtracting 6 grows the triangle and rounds its corners with that radius, so the vertices are
  // set well inside the 96 pixel cell.
  p.Fill([=](Vec2 q) { return Polygon(q, tri) - 6.0f; }, Color::White());
}

void PaintRestart(Painter& p) {
  p.Fill(
      [](Vec2 q) {
        // The arc covers 1.8 PI and leaves a 36 degree gap near the top; the arrowhead below is
        // laid over the end at -0.35 PI.
        return Arc(q, {48, 50}, 30.0f, 7.0f, -PI * 0.35f, PI * 1.45f);
      },
      Color::White());
  const std::array<Vec2, 3> head{Vec2(58, 6), Vec2(82, 28), Vec2(52, 38)};
  p.Fill([=](Vec2 q) { return Polygon(q, head) - 2.0f; }, Color::White());
}

void PaintNext(Painter& p) {
  p.Fill(
      [](Vec2 q) {
        return std::min({Capsule(q, {18, 48}, {72, 48}, 8.0f), Capsule(q, {50, 22}, {76, 48}, 8.0f),
                         Capsule(q, {50, 74}, {76, 48}, 8.0f)});
      },
      Color::White());
}

// Shared by the sound-on and sound-off icons, so the loudspeaker stays put when one replaces the
// other. It keeps to the left, leaving the right side for waves or a cross.
float Speaker(Vec2 q) {
  const std::array<Vec2, 4> cone{Vec2(30, 34), Vec2(52, 14), Vec2(52, 82), Vec2(30, 62)};
  return std::min(RoundBox(q, {22, 48}, {10, 14}, 3.0f), Polygon(q, cone) - 2.0f);
}

void PaintSoundOn(Painter& p) {
  p.Fill(Speaker, Color::White());
  p.Fill(
      [](Vec2 q) {
        return Arc(q, {52, 48}, 16.0f, 4.5f, -PI * 0.3f, PI * 0.3f);
      },
      Color::White());
  p.Fill(
      [](Vec2 q) {
        return Arc(q, {52, 48}, 30.0f, 4.5f, -PI * 0.3f, PI * 0.3f);
      },
      Color::White());
}

void PaintSoundOff(Painter& p) {
  p.Fill(Speaker, Color::White());
  p.Fill(
      [](Vec2 q) {
        return std::min(Capsule(q, {62, 34}, {86, 62}, 5.0f), Capsule(q, {62, 62}, {86, 34}, 5.0f));
      },
      Color::White());
}

void PaintMusic(Painter& p) {
  p.Fill(
      [](Vec2 q) {
        const float heads = std::min(Circle(q, {28, 72}, 12.0f), Circle(q, {70, 64}, 12.0f));
        const float stems = std::min(RoundBox(q, {37, 44}, {3.5f, 30}, 1.0f),
                                     RoundBox(q, {79, 36}, {3.5f, 30}, 1.0f));
        const std::array<Vec2, 4> beam{Vec2(34, 14), Vec2(83, 6), Vec2(83, 20), Vec2(34, 28)};
        return std::min({heads, stems, Polygon(q, beam)});
      },
      Color::White());
}

void PaintCheck(Painter& p) {
  p.Fill(
      [](Vec2 q) {
        // Both strokes share the point (38, 72), and their round caps form the joint.
        return std::min(Capsule(q, {18, 50}, {38, 72}, 9.0f), Capsule(q, {38, 72}, {78, 24}, 9.0f));
      },
      Color::White());
}

void PaintClose(Painter& p) {
  p.Fill(
      [](Vec2 q) {
        return std::min(Capsule(q, {22, 22}, {74, 74}, 9.0f), Capsule(q, {22, 74}, {74, 22}, 9.0f));
      },
      Color::White());
}

void PaintPause(Painter& p) {
  p.Fill(
      [](Vec2 q) {
        return std::min(RoundBox(q, {32, 48}, {10, 32}, 6.0f),
                        RoundBox(q, {64, 48}, {10, 32}, 6.0f));
      },
      Color::White());
}

void PaintWhite(Painter& p) {
  // A constant distance deep inside gives full coverage everywhere, with no soft edge at the
  // cell's border.
  p.Fill([](Vec2) { return -100.0f; }, Color::White());
}

void PaintRoundedRect(Painter& p) {
  // The box runs from 1 to 71, which leaves a pixel for the soft edge. Its corner curves end at 1
  // + 32 = 33, inside the border of 34 in Definitions; a larger radius needs a larger border.
  p.Fill([](Vec2 q) { return RoundBox(q, {36, 36}, {35, 35}, 32.0f); }, Color::White());
}

// A candy button: a soft drop shadow, a darker lip below and a light face with a sheen on top.
void PaintButtonFace(Painter& p) {
  // All three layers share this size and differ only in height: the face ends at row 136, the lip
  // at 146 and the shadow at 152, fading out by 156 in a cell of 160. The curves of radius 40 stay
  // within the 60 pixel border on each side.
  const Vec2 half(74, 62);
  p.Fill([=](Vec2 q) { return RoundBox(q, {80, 90}, half, 40.0f); }, Color(0, 0, 0, 0.28f), 8.0f);
  p.Fill([=](Vec2 q) { return RoundBox(q, {80, 84}, half, 40.0f); }, Color(0.66f, 0.66f, 0.66f));
  p.Fill(
      [=](Vec2 q) {
        return RoundBox(q, {80, 74}, half, 40.0f);
      },
      Painter::Vertical(Color::White(), Color(0.90f, 0.90f, 0.90f), 12, 136));
  p.Fill(
      [=](Vec2 q) {
        return RoundBox(q, {80, 36}, {58, 14}, 14.0f);
      },
      Color(1.0f, 1.0f, 1.0f, 0.45f));
}

void PaintCircle(Painter& p) {
  p.Fill([](Vec2 q) { return Circle(q, {32, 32}, 31.0f); }, Color::White());
}

// The dark outline of the screens' labels (#3B2A5C), so the sound icons sit with the text.
constexpr Color OUTLINE{0.231f, 0.165f, 0.361f, 1.0f};
constexpr float ICON_OUTLINE = 7.0f;

// A white icon with a light shade at its foot, ringed by the outline: it reads on any face colour.
void PaintOutlinedIcon(Painter& p, const Sdf& shape) {
  // Capturing `shape` by reference works because Fill calls the function before returning and
  // keeps nothing. A shape needs more than ICON_OUTLINE pixels of free space around it, or the
  // ring is cut off at the cell's edge.
  p.Fill([&](Vec2 q) { return shape(q) - ICON_OUTLINE; }, OUTLINE);
  p.Fill(shape, Painter::Vertical(Color::White(), Color(0.90f, 0.88f, 0.96f), 20, 116));
}

// A round candy button: a soft shadow, a darker lip below and a light face with a sheen.
void PaintRoundButton(Painter& p) {
  // Fixed by the cell height: the shadow's outline ends at 76 + 12 + 68 = 156 and its soft edge 4
  // pixels later, exactly at 160.
  const Vec2 c(80, 76);
  p.Fill([=](Vec2 q) { return Circle(q, c + Vec2(0, 12), 68.0f); }, Color(0, 0, 0, 0.28f), 8.0f);
  p.Fill([=](Vec2 q) { return Circle(q, c + Vec2(0, 8), 68.0f); }, Color(0.66f, 0.66f, 0.66f));
  p.Fill([=](Vec2 q) { return Circle(q, c, 68.0f); },
         Painter::Vertical(Color::White(), Color(0.90f, 0.90f, 0.90f), 10, 142));
  p.Fill(
      [](Vec2 q) {
        return RoundBox(q, {80, 34}, {40, 13}, 13.0f);
      },
      Color(1.0f, 1.0f, 1.0f, 0.45f));
}

// Two beamed eighth notes.
void PaintMusicNote(Painter& p) {
  PaintOutlinedIcon(p, [](Vec2 q) {
    const float heads = std::min(Circle(q, {40, 96}, 15.0f), Circle(q, {90, 86}, 15.0f));
    const float stems = std::min(RoundBox(q, {50.5f, 60}, {4.5f, 36}, 1.0f),
                                 RoundBox(q, {100.5f, 50}, {4.5f, 36}, 1.0f));
    const std::array<Vec2, 4> beam{Vec2(46, 24), Vec2(105, 14), Vec2(105, 32), Vec2(46, 42)};
    return std::min({heads, stems, Polygon(q, beam)});
  });
}

// A loudspeaker with two sound waves.
void PaintSpeaker(Painter& p) {
  PaintOutlinedIcon(p, [](Vec2 q) {
    const std::array<Vec2, 4> cone{Vec2(42, 50), Vec2(66, 28), Vec2(66, 100), Vec2(42, 78)};
    const float body = std::min(RoundBox(q, {32, 64}, {11, 15}, 3.0f), Polygon(q, cone) - 3.0f);
    // The waves cover radii 13 to 23 and 31 to 41 around the cone's mouth. The 8 pixel gap is
    // narrower than two 7 pixel outlines, so it fills with outline colour.
    const float waves = std::min(Arc(q, {66, 64}, 18.0f, 5.0f, -PI * 0.28f, PI * 0.28f),
                                 Arc(q, {66, 64}, 36.0f, 5.0f, -PI * 0.28f, PI * 0.28f));
    return std::min(body, waves);
  });
}

// A red bar from the top left to the bottom right, drawn over an icon that is off.
void PaintSlash(Painter& p) {
  // Its cell is 128 × 128 like those of the note and speaker icons, so it lines up with them when
  // drawn at the same size and place.
  const auto bar = [](Vec2 q) { return Capsule(q, {26, 26}, {102, 102}, 8.0f); };
  p.Fill([=](Vec2 q) { return bar(q) - 6.0f; }, OUTLINE);
  p.Fill(bar, Color(1.0f, 0.33f, 0.38f, 1.0f));
  p.Fill([](Vec2 q) { return Capsule(q, {30, 27}, {60, 57}, 2.5f); }, Color(1, 1, 1, 0.5f));
}

// The order affects packing only, as the atlas stores sprites by id. The ids must be distinct and
// run from 0 without gaps, because the sprite list is sized by the number of rows and indexed by
// id.
std::vector<SpriteDef> Definitions() {
  return {
      {SpriteId::Coin, "coin", 128, 128, {}, PaintCoin},
      {SpriteId::Chest, "chest", 192, 160, {}, PaintChest},
      {SpriteId::Hand, "hand", 160, 192, {}, PaintHand},
      {SpriteId::Star, "star", 128, 128, {}, PaintStar},
      {SpriteId::Heart, "heart", 128, 128, {}, PaintHeart},
      {SpriteId::Play, "play", 96, 96, {}, PaintPlay},
      {SpriteId::Restart, "restart", 96, 96, {}, PaintRestart},
      {SpriteId::Next, "next", 96, 96, {}, PaintNext},
      {SpriteId::SoundOn, "sound_on", 96, 96, {}, PaintSoundOn},
      {SpriteId::SoundOff, "sound_off", 96, 96, {}, PaintSoundOff},
      {SpriteId::Music, "music", 96, 96, {}, PaintMusic},
      {SpriteId::Check, "check", 96, 96, {}, PaintCheck},
      {SpriteId::Close, "close", 96, 96, {}, PaintClose},
      {SpriteId::Pause, "pause", 96, 96, {}, PaintPause},
      {SpriteId::White, "white", 8, 8, {}, PaintWhite},
      {SpriteId::RoundedRect, "rounded_rect", 72, 72, Vec4(34.0f), PaintRoundedRect},
      {SpriteId::ButtonFace, "button_face", 160, 160, Vec4(60.0f), PaintButtonFace},
      {SpriteId::Circle, "circle", 64, 64, {}, PaintCircle},
      {SpriteId::RoundButton, "round_button", 160, 160, {}, PaintRoundButton},
      {SpriteId::MusicNote, "music_note", 128, 128, {}, PaintMusicNote},
      {SpriteId::Speaker, "speaker", 128, 128, {}, PaintSpeaker},
      {SpriteId::Slash, "slash", 128, 128, {}, PaintSlash},
  };
}

// Clamping first keeps the result within a byte; rounding sends 0.5 to 128 instead of cutting it
// to 127.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

class SpriteAtlasBuilder {
 public:
  static std::unique_ptr<SpriteAtlas> Build() {
    constexpr int ATLAS_WIDTH = 1024;
    constexpr int PADDING = 2;
    const std::vector<SpriteDef> defs = Definitions();
    // Shelf packing in definition order.
    struct Place {
      int x, y;
    };
    std::vector<Place> places;
    int x = PADDING;
    int y = PADDING;
    int shelf = 0;
    for (const SpriteDef& def : defs) {
      // A sprite that would cross the right edge opens a new shelf below the tallest one so far.
      // With the current table "next" is the first to do so: 944 + 96 + 2 = 1042 is over 1024, so
      // it starts at (2, 196).
      if (x + def.width + PADDING > ATLAS_WIDTH) {
        x = PADDING;
        y += shelf + PADDING;
        shelf = 0;
      }
      places.push_back({x, y});
      x += def.width + PADDING;
      shelf = std::max(shelf, def.height);
    }
    // Rounded up to a power of two: the last shelf starts at 358 and is 160 high, so 520 rows are
    // needed and the image gets 1024.
    int height = 1;
    while (height < y + shelf + PADDING) height *= 2;

    auto atlas = std::make_unique<SpriteAtlas>();
    ImageData& image = atlas->_image;
    image.width = ATLAS_WIDTH;
    image.height = height;
    image.rgba.assign(GridIndex(0, height, ATLAS_WIDTH) * 4, 0);
    // The padding between sprites stays transparent white.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    }
    atlas->_sprites.resize(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
      const SpriteDef& def = defs[i];
      Painter painter(def.width, def.height);
      def.paint(painter);
      // Has to follow the painting, since it spreads the drawn colours, and come before the copy.
      // Three passes reach three pixels, but only within the cell.
      painter.BleedColours(3);
      for (int py = 0; py < def.height; ++py) {
        for (int px = 0; px < def.width; ++px) {
          const Color& c = painter.At(px, py);
          // The whole cell is copied, transparent pixels included, so the bled colours replace the
          // white laid down above.
          const std::size_t at = GridIndex(places[i].x + px, places[i].y + py, ATLAS_WIDTH) * 4;
          image.rgba[at] = ToByte(c.r);
          image.rgba[at + 1] = ToByte(c.g);
          image.rgba[at + 2] = ToByte(c.b);
          image.rgba[at + 3] = ToByte(c.a);
        }
      }
      // Indexed by id and not by `i`; the pixel position still comes from places[i], which follows
      // the table's order.
      Sprite& sprite = atlas->_sprites[static_cast<std::size_t>(def.id)];
      sprite.name = def.name;
      sprite.pixelSize = Vec2(static_cast<float>(def.width), static_cast<float>(def.height));
      sprite.border = def.border;
      const Vec2 size(static_cast<float>(ATLAS_WIDTH), static_cast<float>(height));
      Vec2 min(static_cast<float>(places[i].x), static_cast<float>(places[i].y));
      Vec2 max = min + sprite.pixelSize;
      if (def.id == SpriteId::White) {
        // Sample the middle only, far from any neighbour.
        min += Vec2(3.0f);
        // The 8 pixel cell shrinks to its middle 2 × 2 pixels. pixelSize was set before this and
        // stays 8 × 8.
        max -= Vec2(3.0f);
      }
      sprite.uvMin = min / size;
      sprite.uvMax = max / size;
    }
    image.version = 1;
    return atlas;
  }
};

std::unique_ptr<SpriteAtlas> SpriteAtlas::BuildDefault() { return SpriteAtlasBuilder::Build(); }

// Exact, case-sensitive match by linear search. The index found equals the sprite's SpriteId
// value; -1 means there is no such name.
int SpriteAtlas::Find(std::string_view name) const {
  for (std::size_t i = 0; i < _sprites.size(); ++i) {
    if (_sprites[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform

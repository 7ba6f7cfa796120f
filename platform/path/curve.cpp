/*
 * Turns control points into cubic Bezier segments with an arc-length table, and answers questions
 * about the path by fraction of its length. BuildCurve must run first: it fills the directions,
 * segments, bounding spheres and cumulative distances that the queries read. LocateFraction turns
 * a fraction into a segment and a parameter u, which SampleCurve and CurvePosition then evaluate;
 * LocationToFraction goes the other way and serves ProjectOnCurve. The queries leave the curve
 * unchanged, and only a caller's cursor carries state from one lookup to the next. Curves with no
 * points, one point or no length have their own branches.
 */
#include "platform/path/curve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

// Also the stride of the tables: segment i covers entries i * S to i * S + S, and its last entry
// is the next segment's first.
constexpr int S = PathCurve::SAMPLES_PER_SEGMENT;
constexpr float TINY_LENGTH = 1e-6f;

// Gives an exact zero vector for a tiny input rather than dividing by almost nothing. Callers
// detect that case with IsZero.
Vec3 SafeNormalize(const Vec3& v) {
  const float length = glm::length(v);
  return length > TINY_LENGTH ? v / length : Vec3(0.0f);
}

// Compares exactly on purpose: zero is a marker here, for an unset handle or a failed
// normalisation, so a very short handle still counts as given.
bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The direction a smooth curve takes through point i when no handle is given: halfway between
// the directions of its two chords, so uneven spacing does not skew it.
Vec3 AutoDirection(std::span<const ControlPoint> points, std::size_t i, bool closed) {
  const std::size_t n = points.size();
  const bool hasPrev = closed || i > 0;
  const bool hasNext = closed || i + 1 < n;
  const Vec3 p = points[i].position;
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n = 4,
  // point 0 looks back to point 3.
  const Vec3 in = hasPrev ? SafeNormalize(p - points[(i + n - 1) % n].position) : Vec3(0.0f);
  const Vec3 out = hasNext ? SafeNormalize(points[(i + 1) % n].position - p) : Vec3(0.0f);
  const Vec3 sum = SafeNormalize(in + out);
  if (!IsZero(sum)) return sum;
  // A reversal (a cusp) or a lone point: follow whichever chord exists.
  return IsZero(out) ? in : out;
}

// Reads the points, settings and directions already stored in the curve, so BuildCurve must fill
// those before calling it.
CurveSegment MakeSegment(const PathCurve& curve, std::size_t a, std::size_t b) {
  const auto& points = curve.points;
  const CurveSettings& settings = curve.settings;
  const ControlPoint& from = points[a];
  const ControlPoint& to = points[b];
  const Vec3 chord = to.position - from.position;
  CurveSegment segment{from.position, from.position + chord / 3.0f, to.position - chord / 3.0f,
                       to.position};
  // Inner points at the thirds of the chord make a straight line with constant speed in u.
  if (settings.interpolation == PathInterpolation::Linear) return segment;

  // The incoming handle as an offset from `to`. A mirrored point with tangent (1, 0, 0) gives (-1,
  // 0, 0), so the curve arrives along the direction in which it leaves.
  const Vec3 inHandle = to.kind == ControlPointKind::Broken ? to.tangent2 : -to.tangent;
  Vec3 da = curve.directions[a];
  Vec3 db = curve.directions[b];
  // A zero direction means the point's neighbours gave none. If the chord is zero too, the handle
  // length below is zero and the direction no longer matters.
  if (IsZero(da)) da = SafeNormalize(chord);
  if (IsZero(db)) db = SafeNormalize(chord);
  // Handle length that makes a circular arc come out nearly exact: chord * 2 / (3 (1 +
  // cos(angle / 2))), one third of the chord for a straight run.
  const float cosAngle = Clamp(glm::dot(da, db), -1.0f, 1.0f);
  // Half-angle formula, without trigonometry. For a quarter circle of radius 1 the cosine is 0,
  // cosHalf is 0.7071 and the chord 1.4142, giving a handle of about 0.552. The clamp above keeps
  // rounding from making the root's argument negative, and the divisor below is at least 3.
  const float cosHalf = std::sqrt(0.5f * (1.0f + cosAngle));
  const float handle = glm::length(chord) * 2.0f / (3.0f * (1.0f + cosHalf));
  // A handle given by the point is used at its own length; the computed length applies to
  // automatic directions only.
  segment.c0 = IsZero(from.tangent) ? from.position + da * handle : from.position + from.tangent;
  segment.c1 = IsZero(inHandle) ? to.position - db * handle : to.position + inHandle;
  return segment;
}

// With respect to u. It runs linearly from 6a at the start to 6b at the end, and is needed for the
// Newton step in NearestOnSegment.
Vec3 SegmentSecondDerivative(const CurveSegment& s, float u) {
  const Vec3 a = s.c1 - 2.0f * s.c0 + s.p0;
  const Vec3 b = s.p1 - 2.0f * s.c1 + s.c0;
  return 6.0f * ((1.0f - u) * a + u * b);
}

// A segment in power form, for the many evaluations of the arc-length table:
// position = ((a u + b) u + c) u + d, derivative = (3 a u + 2 b) u + c.
struct Polynomial {
  Vec3 a, b, c, d;
  explicit Polynomial(const CurveSegment& s)
      : a(s.p1 - s.p0 + 3.0f * (s.c0 - s.c1)),
        b(3.0f * (s.p0 - 2.0f * s.c0 + s.c1)),
        c(3.0f * (s.c0 - s.p0)),
        d(s.p0) {}
  Vec3 Position(float u) const { return ((a * u + b) * u + c) * u + d; }
};

// Two-point Gauss-Legendre nodes for each of the S intervals of a segment.
constexpr std::size_t INTERVALS = S;
constexpr std::size_t NODES = 2 * INTERVALS;
struct GaussNodes {
  std::array<float, NODES> u{};
  constexpr GaussNodes() {
    constexpr float OFFSET = 0.2886751346f;  // 1 / (2 sqrt(3))
    for (std::size_t j = 0; j < INTERVALS; ++j) {
      // The two nodes lie either side of the interval's middle: for j = 0 they are about 0.211 / S
      // and 0.789 / S.
      u[2 * j] = (static_cast<float>(j) + 0.5f - OFFSET) / S;
      u[2 * j + 1] = (static_cast<float>(j) + 0.5f + OFFSET) / S;
    }
  }
};
constexpr GaussNodes GAUSS_NODES;

// Arc length of each of the S intervals of a segment. Written component by component so that
// the compiler can take several square roots at once.
void IntervalLengths(const Polynomial& poly, std::array<float, S>& out) {
  std::array<float, NODES> speed;
  const Vec3 a3 = 3.0f * poly.a;
  const Vec3 b2 = 2.0f * poly.b;
  for (std::size_t n = 0; n < NODES; ++n) {
    const float u = GAUSS_NODES.u[n];
    const float x = (a3.x * u + b2.x) * u + poly.c.x;
    const float y = (a3.y * u + b2.y) * u + poly.c.y;
    const float z = (a3.z * u + b2.z) * u + poly.c.z;
    speed[n] = std::sqrt(x * x + y * y + z * z);
  }
  for (std::size_t j = 0; j < INTERVALS; ++j) {
    // The mean of the two speeds times the interval's width 1 / S. A constant speed of 6 gives 6 /
    // S per interval, so the whole segment measures 6.
    out[j] = (speed[2 * j] + speed[2 * j + 1]) * (0.5f / S);
  }
}

constexpr int NEWTON_STEPS = 1;

// The turning of a segment's control polygon, which bounds the curve's own. Each corner counts
// the chord between the unit directions either side, 2 sin(angle / 2): the angle itself for
// small turns, a little less for large ones, and no trigonometry.
float HullTurn(const CurveSegment& s) {
  const Vec3 legs[3] = {SafeNormalize(s.c0 - s.p0), SafeNormalize(s.c1 - s.c0),
                        SafeNormalize(s.p1 - s.c1)};
  float turn = 0.0f;
  const Vec3* previous = nullptr;
  for (const Vec3& leg : legs) {
    // A zero handle leaves a leg without direction. Skipping it compares the legs on either side,
    // where counting it would add a turn that is not there.
    if (IsZero(leg)) continue;
    if (previous) turn += glm::length(leg - *previous);
    previous = &leg;
  }
  return turn;
}

// Arc length of a segment between two parameters (three-point Gauss-Legendre).
float PartialLength(const CurveSegment& s, float u0, float u1) {
  constexpr float NODE = 0.7745966692f;  // sqrt(3/5)
  // The weights 5/9, 8/9 and 5/9 add up to 2, so half the interval's width is the right factor.
  // Equal parameters give zero.
  const float half = 0.5f * (u1 - u0);
  const float mid = 0.5f * (u1 + u0);
  return half * (5.0f / 9.0f *
                     (glm::length(SegmentDerivative(s, mid - half * NODE)) +
                      glm::length(SegmentDerivative(s, mid + half * NODE))) +
                 8.0f / 9.0f * glm::length(SegmentDerivative(s, mid)));
}

// Removes from the wanted normal its part along the tangent, which must have unit length. If
// almost nothing remains, it tries world up, and for a nearly vertical tangent the forward axis,
// so that normalize does not receive a zero vector.
Vec3 OrthogonalNormal(const Vec3& wanted, const Vec3& tangent) {
  Vec3 n = wanted - tangent * glm::dot(wanted, tangent);
  if (glm::dot(n, n) < 1e-8f) {
    n = VEC3_UP - tangent * tangent.y;
    if (glm::dot(n, n) < 1e-8f) n = VEC3_FORWARD - tangent * tangent.z;
  }
  return glm::normalize(n);
}

struct Nearest {
  float u = 0.0f;
  Vec3 position{0.0f};
  float distanceSquared = 0.0f;
};

float DistanceSquared(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return glm::dot(d, d);
}

// The nearest point on one segment: the nearest table sample, then Newton's method on the
// squared distance within the sample's two neighbouring intervals.
Nearest NearestOnSegment(const PathCurve& curve, std::size_t index, const Vec3& point) {
  const CurveSegment& segment = curve.segments[index];
  // Covers S + 1 samples, both ends of the segment included, hence the <= in the loop below.
  const Vec3* samples = curve.samplePositions.data() + index * S;
  int bestSample = 0;
  float bestSquared = DistanceSquared(samples[0], point);
  for (int j = 1; j <= S; ++j) {
    const float d = DistanceSquared(samples[j], point);
    if (d < bestSquared) {
      bestSquared = d;
      bestSample = j;
    }
  }
  Nearest best{static_cast<float>(bestSample) / S, samples[bestSample], bestSquared};
  // The sampled minimum limits the search to one interval on each side, cut at the segment's ends:
  // for sample 0 the range is 0 to 1 / S.
  const float lo = static_cast<float>(std::max(bestSample - 1, 0)) / S;
  const float hi = static_cast<float>(std::min(bestSample + 1, S)) / S;
  float u = best.u;
  for (int iteration = 0; iteration < 5; ++iteration) {
    const Vec3 offset = SegmentPosition(segment, u) - point;
    const Vec3 d1 = SegmentDerivative(segment, u);
    const float slope = glm::dot(offset, d1);
    const float curvature =
        glm::dot(d1, d1) + glm::dot(offset, SegmentSecondDerivative(segment, u));
    // Slope and curvature are the derivatives of half the squared distance. Where the curvature is
    // not positive, a Newton step could head for a maximum or divide by zero, so the search stops
    // at the present u.
    if (curvature <= 1e-12f) break;
    const float next = Clamp(u - slope / curvature, lo, hi);
    if (std::abs(next - u) < 1e-7f) break;
    u = next;
  }
  const Vec3 refined = SegmentPosition(segment, u);
  const float refinedSquared = DistanceSquared(refined, point);
  // Newton's result counts only if it is nearer, so refinement cannot make the answer worse than
  // the sample.
  if (refinedSquared < best.distanceSquared) best = Nearest{u, refined, refinedSquared};
  return best;
}

}  // namespace

Vec3 SegmentPosition(const CurveSegment& s, float u) {
  const float v = 1.0f - u;
  return (v * v * v) * s.p0 + (3.0f * v * v * u) * s.c0 + (3.0f * v * u * u) * s.c1 +
         (u * u * u) * s.p1;
}

// Not normalised: its length is the distance covered per unit of u, which the length integrals and
// Newton steps use as speed.
Vec3 SegmentDerivative(const CurveSegment& s, float u) {
  const float v = 1.0f - u;
  return (3.0f * v * v) * (s.c0 - s.p0) + (6.0f * v * u) * (s.c1 - s.c0) +
         (3.0f * u * u) * (s.p1 - s.c1);
}

void BuildCurve(std::span<const ControlPoint> points, const CurveSettings& settings,
                PathCurve& curve) {
  curve.settings = settings;
  curve.points.assign(points.begin(), points.end());
  const std::size_t n = points.size();
  // Four points make three segments when open and four when closed. Fewer than two points make
  // none, even when closed.
  const std::size_t segmentCount = n < 2 ? 0 : (settings.closed ? n : n - 1);
  curve.segments.resize(segmentCount);
  curve.bounds.resize(segmentCount);
  curve.fallbackTangents.resize(segmentCount);
  curve.turns.resize(segmentCount);
  // The extra entry is the path's start. It exists even without segments, so the reads of entry 0
  // and of back() stay valid and the length comes out as 0.
  curve.distances.resize(segmentCount * S + 1);
  curve.samplePositions.resize(segmentCount * S + 1);
  curve.distances[0] = 0.0f;
  curve.samplePositions[0] = n > 0 ? points[0].position : Vec3(0.0f);
  curve.directions.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    curve.directions[i] = AutoDirection(points, i, settings.closed);

  for (std::size_t i = 0; i < segmentCount; ++i) {
    const CurveSegment segment = MakeSegment(curve, i, (i + 1) % n);
    curve.segments[i] = segment;
    const Vec3 lo = glm::min(glm::min(segment.p0, segment.c0), glm::min(segment.c1, segment.p1));
    const Vec3 hi = glm::max(glm::max(segment.p0, segment.c0), glm::max(segment.c1, segment.p1));
    const Vec3 centre = 0.5f * (lo + hi);
    // The curve stays inside the hull of its four Bezier points, so this sphere holds it.
    const float radius = std::sqrt(std::max(
        std::max(DistanceSquared(centre, segment.p0), DistanceSquared(centre, segment.c0)),
        std::max(DistanceSquared(centre, segment.c1), DistanceSquared(centre, segment.p1))));
    // Centre in xyz and radius in w, as ProjectOnCurve reads them.
    curve.bounds[i] = Vec4(centre, radius);
    curve.fallbackTangents[i] = SafeNormalize(segment.p1 - segment.p0);
    curve.turns[i] = HullTurn(segment);

    const Polynomial polynomial(segment);
    std::array<float, S> lengths;
    IntervalLengths(polynomial, lengths);
    const std::size_t base = i * S;
    for (int j = 0; j < S; ++j) {
      const float u1 = static_cast<float>(j + 1) / S;
      // A running sum of lengths that are not negative, so the table never decreases, which both
      // searches in LocateFraction rely on.
      curve.distances[base + j + 1] = curve.distances[base + j] + lengths[j];
      // The last sample takes the end point itself, so rounding in the polynomial cannot move it
      // off the control point.
      curve.samplePositions[base + j + 1] = j + 1 == S ? segment.p1 : polynomial.Position(u1);
    }
  }
  // Zero-length segments borrow the direction of the nearest segment that has one.
  for (std::size_t i = 1; i < segmentCount; ++i) {
    // Going forward, a gap takes the direction before it. That leaves only a run at the start of
    // the path, which the backward pass fills from the first segment after it.
    if (IsZero(curve.fallbackTangents[i]))
      curve.fallbackTangents[i] = curve.fallbackTangents[i - 1];
  }
  for (std::size_t i = segmentCount; i-- > 1;) {
    if (IsZero(curve.fallbackTangents[i - 1]))
      curve.fallbackTangents[i - 1] = curve.fallbackTangents[i];
  }
  for (Vec3& t : curve.fallbackTangents) {
    // Reached when no segment has a direction at all, for example when the points all coincide.
    if (IsZero(t)) t = VEC3_FORWARD;
  }
  curve.length = curve.distances.back();
}

// Looks up the distance in the table, interpolates u within that interval, then corrects it by arc
// length. A cursor, if given, is updated with the interval found.
CurveLocation LocateFraction(const PathCurve& curve, double fraction, CurveCursor* cursor) {
  const std::size_t segmentCount = curve.segments.size();
  if (segmentCount == 0) return {};
  const double f = std::clamp(fraction, 0.0, 1.0);
  if (curve.length <= TINY_LENGTH) {
    // Without length the table cannot tell segments apart, so each gets an equal share: with
    // three, 0.5 gives x = 1.5, segment 1 at u = 0.5. At 1 the min keeps the last segment, with u
    // = 1.
    const double x = f * static_cast<double>(segmentCount);
    const std::size_t segment = std::min(static_cast<std::size_t>(x), segmentCount - 1);
    return {segment, static_cast<float>(x - static_cast<double>(segment))};
  }
  const float d = static_cast<float>(f * curve.length);
  const auto& table = curve.distances;
  // k: the last table entry at or before d, short of the very last.
  std::size_t k;
  if (cursor && cursor->tableIndex < table.size()) {
    // Walks from the previous interval, which is short when fractions change little between calls.
    // The cap keeps k + 1 inside the table; an old index is merely a starting place, as the walk
    // goes both ways.
    k = std::min(cursor->tableIndex, table.size() - 2);
    while (k + 2 < table.size() && table[k + 1] <= d) ++k;
    while (k > 0 && table[k] > d) --k;
  } else {
    // Finds the first entry beyond d and steps back one. At the very end there is no such entry,
    // and the clamp gives the last interval.
    k = static_cast<std::size_t>(std::upper_bound(table.begin(), table.end(), d) - table.begin());
    k = std::clamp<std::size_t>(k, 1, table.size() - 1) - 1;
  }
  if (cursor) cursor->tableIndex = k;
  const float span = table[k + 1] - table[k];
  // An interval without length would divide by zero, so its start is used.
  const float t = span > 0.0f ? Clamp01((d - table[k]) / span) : 0.0f;
  const std::size_t segment = k / S;
  const std::size_t j = k % S;
  const float lo = static_cast<float>(j) / S;
  const float hi = static_cast<float>(j + 1) / S;
  float u = (static_cast<float>(j) + t) / S;
  // The table's straight-line guess, corrected by Newton's method on the arc length, so that
  // a follower's speed stays even where the curve's own parameter speeds up or slows down.
  const CurveSegment& s = curve.segments[segment];
  const float wanted = d - table[k];
  // Correction is the default; only a cursor with `refine` off keeps the plain table guess.
  const int steps = cursor && !cursor->refine ? 0 : NEWTON_STEPS;
  for (int iteration = 0; iteration < steps && span > 0.0f; ++iteration) {
    const float speed = glm::length(SegmentDerivative(s, u));
    if (speed <= TINY_LENGTH) break;
    // Length error over speed gives the step: 0.1 too far at speed 10 moves u back by 0.01. The
    // clamp keeps u in the interval that the table chose.
    u = Clamp(u - (PartialLength(s, lo, u) - wanted) / speed, lo, hi);
  }
  return {segment, u};
}

// An index at or past the segment count gives 1, so segment + 1 can be passed to get a segment's
// end.
double SegmentStartFraction(const PathCurve& curve, std::size_t segment) {
  const std::size_t segmentCount = curve.segments.size();
  if (segmentCount == 0 || segment >= segmentCount) return 1.0;
  if (curve.length <= TINY_LENGTH) {
    return static_cast<double>(segment) / static_cast<double>(segmentCount);
  }
  return static_cast<double>(curve.distances[segment * S]) / curve.length;
}

double LocationToFraction(const PathCurve& curve, CurveLocation location) {
  const std::size_t segmentCount = curve.segments.size();
  if (segmentCount == 0) return 0.0;
  const std::size_t segment = std::min(location.segment, segmentCount - 1);
  const float u = Clamp01(location.u);
  if (curve.length <= TINY_LENGTH) {
    return (static_cast<double>(segment) + u) / static_cast<double>(segmentCount);
  }
  const float x = u * S;
  // At u = 1, x equals S, one past the last interval; the min keeps that interval and integrates
  // it in full.
  const std::size_t j = std::min(static_cast<std::size_t>(x), static_cast<std::size_t>(S - 1));
  const std::size_t k = segment * S + j;
  const double d =
      curve.distances[k] + PartialLength(curve.segments[segment], static_cast<float>(j) / S, u);
  // The partial length uses a finer rule than the table, so the sum can pass the total slightly;
  // the clamp hides that.
  return std::clamp(d / curve.length, 0.0, 1.0);
}

PathSample SampleCurve(const PathCurve& curve, double fraction, CurveCursor* cursor) {
  PathSample sample;
  sample.fraction = std::clamp(fraction, 0.0, 1.0);
  if (curve.points.empty()) return sample;
  if (curve.segments.empty()) {
    const ControlPoint& only = curve.points[0];
    sample.position = only.position;
    // A single point has no direction, so the sample's default tangent serves to square up the
    // normal.
    sample.normal = OrthogonalNormal(only.normal, sample.tangent);
    sample.size = only.size;
    sample.color = only.color;
    return sample;
  }
  const CurveLocation at = LocateFraction(curve, sample.fraction, cursor);
  const CurveSegment& segment = curve.segments[at.segment];
  const ControlPoint& a = curve.points[at.segment];
  // The modulo joins a closed path's last segment to point 0.
  const ControlPoint& b = curve.points[(at.segment + 1) % curve.points.size()];
  sample.position = SegmentPosition(segment, at.u);
  const Vec3 derivative = SegmentDerivative(segment, at.u);
  const float speed = glm::length(derivative);
  // The derivative vanishes where points and handles coincide; the stored direction of the segment
  // then stands in for it.
  sample.tangent = speed > TINY_LENGTH ? derivative / speed : curve.fallbackTangents[at.segment];
  sample.normal = OrthogonalNormal(Lerp(a.normal, b.normal, at.u), sample.tangent);
  sample.size = Lerp(a.size, b.size, at.u);
  sample.color = Lerp(a.color, b.color, at.u);
  // Change of size per unit of distance, not per u: from 1 to 3 at speed 10 it is 0.2.
  sample.sizeSlope = speed > TINY_LENGTH ? (b.size - a.size) / speed : 0.0f;
  return sample;
}

Vec3 CurvePosition(const PathCurve& curve, double fraction) {
  if (curve.points.empty()) return Vec3(0.0f);
  if (curve.segments.empty()) return curve.points[0].position;
  const CurveLocation at = LocateFraction(curve, fraction);
  return SegmentPosition(curve.segments[at.segment], at.u);
}

float FractionToDistance(const PathCurve& curve, double fraction) {
  return static_cast<float>(std::clamp(fraction, 0.0, 1.0) * curve.length);
}

double DistanceToFraction(const PathCurve& curve, float distance) {
  if (curve.length <= 0.0f) return 0.0;
  return std::clamp(static_cast<double>(distance) / curve.length, 0.0, 1.0);
}

// The order of the two does not matter. On a closed path it does not take the shorter way over the
// seam: 0.9 to 0.1 measures 0.8 of the length.
float LengthBetween(const PathCurve& curve, double from, double to) {
  return static_cast<float>(std::abs(std::clamp(to, 0.0, 1.0) - std::clamp(from, 0.0, 1.0)) *
                            curve.length);
}

PathProjection ProjectOnCurve(const PathCurve& curve, const Vec3& point) {
  if (curve.points.empty()) return {0.0, Vec3(0.0f), glm::length(point)};
  if (curve.segments.empty()) {
    return {0.0, curve.points[0].position, glm::distance(point, curve.points[0].position)};
  }
  // Start from the segment whose bounding sphere's centre is nearest, then visit only the
  // segments whose sphere could still hold something nearer.
  const std::size_t segmentCount = curve.segments.size();
  std::size_t first = 0;
  float firstScore = INFINITY;
  for (std::size_t i = 0; i < segmentCount; ++i) {
    // The nearest centre is only a good first guess, giving a small distance early so that the
    // loop below can skip more segments.
    const float d = DistanceSquared(Vec3(curve.bounds[i]), point);
    if (d < firstScore) {
      firstScore = d;
      first = i;
    }
  }
  Nearest best = NearestOnSegment(curve, first, point);
  std::size_t bestSegment = first;
  float bestDistance = std::sqrt(best.distanceSquared);
  for (std::size_t i = 0; i < segmentCount; ++i) {
    if (i == first) continue;
    const Vec4& b = curve.bounds[i];
    const float reach = bestDistance + b.w;
    // A sphere holds nothing nearer than its centre's distance less its radius. With a best of 2
    // and a radius of 3, reach is 5, so a centre 6 away is skipped: its curve is at least 3 away.
    if (DistanceSquared(Vec3(b), point) > reach * reach) continue;
    const Nearest candidate = NearestOnSegment(curve, i, point);
    if (candidate.distanceSquared < best.distanceSquared) {
      best = candidate;
      bestSegment = i;
      bestDistance = std::sqrt(best.distanceSquared);
    }
  }
  return {LocationToFraction(curve, {bestSegment, best.u}), best.position, bestDistance};
}

}  // namespace platform

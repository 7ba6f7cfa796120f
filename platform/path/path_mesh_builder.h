#pragma once

#include <array>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/path/curve.h"

namespace platform {

// The cross-section that is swept along the path.
enum class PathMeshProfile {
  Tube,    // a circle of `sides` sides
  Ribbon,  // a flat strip facing along the path's normal (a road)
  Custom,  // `customProfile`
};

enum class PathCapStyle { None, Flat, Round };

// One point of a cross-section, in units of radius x size: x to the path's right, y along its
// normal. Faces point to the right of the direction in which the points run (counter-clockwise
// for a closed outline); repeat a point with another normal for a hard edge.
struct ProfilePoint {
  Vec2 position{0.0f};
  Vec2 normal{0.0f, 1.0f};
  float u = 0.0f;                // texture coordinate across the profile
  Color color = Color::White();  // multiplies the vertex colour
};

struct RoadProfileDesc {
  // In units of the road's half-width (the mesh's radius).
  float kerbWidth = 0.12f;
  float kerbHeight = 0.06f;
  Color surfaceColor = Color::White();
  Color kerbColor = Color::White();
};
// A road's cross-section for PathMeshProfile::Custom: a flat surface from x = -1 to 1 between
// two raised kerbs, each with hard edges; the kerbs' vertices carry their own colour.
std::vector<ProfilePoint> RoadProfile(const RoadProfileDesc& desc);

// A stretch of the path, [clipFrom, clipTo] in fractions, drawn with one material. An empty or
// reversed range draws nothing.
struct PathMeshChannel {
  bool enabled = true;
  float clipFrom = 0.0f;
  float clipTo = 1.0f;
  int materialIndex = 0;
};

struct PathMeshDesc {
  static constexpr int MAX_SIDES = 64;

  PathMeshProfile profile = PathMeshProfile::Tube;
  int sides = 16;  // tube only, 3 to MAX_SIDES
  // World units at size 1: the tube's radius, the ribbon's half-width, the custom unit.
  float radius = 0.5f;
  // Rings along each segment of the path: one for every `ringTurnDegrees` that the segment
  // turns, at least 1 and at most `ringsPerSegment` (always that many when `ringTurnDegrees` is
  // 0), spaced by the segment's turning, so that each turns by about the same angle and the
  // tight part of a bend gets the most. A clipped channel gets its share of each segment, at
  // least one interval. A road wants `ringsPerSegment` high enough for its sharpest bend, or its
  // kerbs show corners there.
  int ringsPerSegment = 4;
  float ringTurnDegrees = 8.0f;
  // Tube ends; an end where the other channel carries on gets none.
  PathCapStyle caps = PathCapStyle::Round;
  // The path's first end is cut flat whatever `caps` says: a cut-off piece shows its cut face
  // there, and no dome of it lies along the body it was cut from.
  bool flatStart = false;
  bool usePointSizes = true;
  // Vertex colours from the points' colours, or white.
  bool usePointColors = true;
  // The texture's v grows by this per world unit along the path.
  float vPerUnit = 1.0f;
  std::vector<ProfilePoint> customProfile;
  std::array<PathMeshChannel, 2> channels{PathMeshChannel{true, 0.0f, 1.0f, 0},
                                          PathMeshChannel{true, 0.0f, 0.0f, 1}};
};

// The shape of a built mesh: which vertices and triangles it has, whatever their positions.
// Two builds with equal layouts have identical index lists (and, without point colours,
// identical white vertex colours).
struct PathMeshLayout {
  struct Channel {
    int rings = 0;  // along the path, caps' rings included
    int startCapRings = 0;
    int endCapRings = 0;
    bool flatStart = false;
    bool flatEnd = false;
    int materialIndex = 0;
    friend bool operator==(const Channel&, const Channel&) = default;
  };
  bool valid = false;
  bool pointColors = false;
  bool profileColors = false;
  int profilePoints = 0;
  int subMeshCount = 0;
  std::array<Channel, 2> channels;
  friend bool operator==(const PathMeshLayout&, const PathMeshLayout&) = default;
};

// Builds the swept mesh of `curve` (world space) into `mesh`, in the space that `worldToLocal`
// maps to (the space of the object that draws it). Each channel's triangles go to the sub-mesh
// of its material index; vertex arrays are shared. Winding: for every triangle (a, b, c),
// cross(b - a, c - a) points out of the surface. `layout` is the layout `mesh` was last built
// with (default: unknown) and receives the new one; when they match, the index lists are left
// as they are. Reuses `mesh`'s capacity, so once it has grown a rebuild allocates nothing.
void BuildPathMesh(const PathCurve& curve, const PathMeshDesc& desc, const Mat4& worldToLocal,
                   MeshData& mesh, PathMeshLayout& layout);

}  // namespace platform

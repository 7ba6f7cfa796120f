/*
 * Builds path control points with one fixed set of traits, and splits a mesh's two channels at one
 * shared fraction.
 */
#include "game/body/body_path.h"

#include "platform/path/path_mesh.h"

namespace game {

platform::ControlPoint BodyControlPoint(const platform::Vec3& position,
                                        const platform::Vec3& normal, float size) {
  platform::ControlPoint point;
  point.kind = platform::ControlPointKind::SmoothMirrored;
  point.position = position;
  point.color = platform::Color(0.0f, 0.0f, 0.0f, 0.0f);
  point.normal = normal;
  point.size = size;
  point.tangent = platform::Vec3(0.0f);
  point.tangent2 = platform::Vec3(0.0f);
  return point;
}

void ClipShirt(platform::PathMesh& mesh, float shirtBorder) {
  mesh.SetClipFrom(0, shirtBorder);
  mesh.SetClipTo(1, shirtBorder);
  // The comparison is exact: a border of 0.999 still leaves channel 0 on material 0.
  mesh.SetMaterialIndex(0, shirtBorder == 1.0f ? 1 : 0);
}

}  // namespace game

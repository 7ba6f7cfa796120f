/*
 * Tells the registry the names under which content files reach the path enums, structs and
 * components. An enum maps strings to values; a struct or component maps field names to members,
 * with a range where a number is bounded. Types come before those that contain them: ControlPoint
 * and CurveSettings before Path, PathMeshDesc before PathMesh. PathMeshDesc also takes "road",
 * which writes two of its members at once.
 */
#include "platform/path/path_types.h"

#include "platform/path/path.h"
#include "platform/path/path_follower.h"
#include "platform/path/path_mesh.h"
#include "platform/path/path_projector.h"

namespace platform {

namespace {

// Each index up to the highest is a sub-mesh of its own, so the index is a count too.
constexpr double MAX_MATERIAL_INDEX = 15;
// At this limit a path of 10 segments gets up to 640 ring intervals, and the vertex count is that
// times the profile's points.
constexpr double MAX_RINGS_PER_SEGMENT = 64;

}  // namespace

// The entries name private members such as PathProjector::_path, which is why that class declares
// this function a friend.
void RegisterPathTypes(Registry& registry) {
  registry.RegisterEnum<ControlPointKind>(
      {{"SmoothMirrored", ControlPointKind::SmoothMirrored}, {"Broken", ControlPointKind::Broken}});
  registry.RegisterEnum<PathInterpolation>(
      {{"Smooth", PathInterpolation::Smooth}, {"Linear", PathInterpolation::Linear}});
  registry.RegisterEnum<FollowDirection>(
      {{"Forward", FollowDirection::Forward}, {"Backward", FollowDirection::Backward}});
  registry.RegisterEnum<PathEndBehaviour>(
      {{"Stop", PathEndBehaviour::Stop}, {"Loop", PathEndBehaviour::Loop}});
  registry.RegisterEnum<PathMeshProfile>({{"Tube", PathMeshProfile::Tube},
                                          {"Ribbon", PathMeshProfile::Ribbon},
                                          {"Custom", PathMeshProfile::Custom}});
  registry.RegisterEnum<PathCapStyle>(
      {{"None", PathCapStyle::None}, {"Flat", PathCapStyle::Flat}, {"Round", PathCapStyle::Round}});

  registry.Register<ControlPoint>("ControlPoint")
      .Field("kind", &ControlPoint::kind)
      .Field("position", &ControlPoint::position)
      .Field("color", &ControlPoint::color)
      .Field("normal", &ControlPoint::normal)
      .Field("size", &ControlPoint::size, NON_NEGATIVE)
      .Field("tangent", &ControlPoint::tangent)
      .Field("tangent2", &ControlPoint::tangent2);
  registry.Register<CurveSettings>("CurveSettings")
      .Field("interpolation", &CurveSettings::interpolation)
      .Field("closed", &CurveSettings::closed);
  registry.Register<ProfilePoint>("ProfilePoint")
      .Field("position", &ProfilePoint::position)
      .Field("normal", &ProfilePoint::normal)
      .Field("u", &ProfilePoint::u)
      .Field("color", &ProfilePoint::color);
  // The two ends are bounded one by one, so a clipFrom above clipTo passes here; the mesh then
  // draws nothing for that channel.
  registry.Register<PathMeshChannel>("PathMeshChannel")
      .Field("enabled", &PathMeshChannel::enabled)
      .Field("clipFrom", &PathMeshChannel::clipFrom, Range{0, 1})
      .Field("clipTo", &PathMeshChannel::clipTo, Range{0, 1})
      .Field("materialIndex", &PathMeshChannel::materialIndex, Range{0, MAX_MATERIAL_INDEX});
  // Kerb sizes are in half-widths: with a radius of 3, a kerbWidth of 0.12 is 0.36 world units
  // wide.
  registry.Register<RoadProfileDesc>("RoadProfileDesc")
      .Field("kerbWidth", &RoadProfileDesc::kerbWidth, NON_NEGATIVE)
      .Field("kerbHeight", &RoadProfileDesc::kerbHeight, NON_NEGATIVE)
      .Field("surfaceColor", &RoadProfileDesc::surfaceColor)
      .Field("kerbColor", &RoadProfileDesc::kerbColor);
  // "road" comes after "profile" and "customProfile": it sets both.
  registry.Register<PathMeshDesc>("PathMeshDesc")
      .Field("profile", &PathMeshDesc::profile)
      .Field("sides", &PathMeshDesc::sides, Range{3, PathMeshDesc::MAX_SIDES})
      .Field("radius", &PathMeshDesc::radius, NON_NEGATIVE)
      .Field("ringsPerSegment", &PathMeshDesc::ringsPerSegment, Range{1, MAX_RINGS_PER_SEGMENT})
      .Field("ringTurnDegrees", &PathMeshDesc::ringTurnDegrees, Range{0, 180})
      .Field("caps", &PathMeshDesc::caps)
      .Field("flatStart", &PathMeshDesc::flatStart)
      .Field("usePointSizes", &PathMeshDesc::usePointSizes)
      .Field("usePointColors", &PathMeshDesc::usePointColors)
      .Field("vPerUnit", &PathMeshDesc::vPerUnit)
      .Field("customProfile", &PathMeshDesc::customProfile)
      .Field("channels", &PathMeshDesc::channels)
      .Property<RoadProfileDesc>("road", [](PathMeshDesc& desc, const RoadProfileDesc& road) {
        // The road itself is not stored, just the points made from it, so a later change means
        // setting "road" again. A "profile" applied afterwards would undo the switch to Custom.
        desc.profile = PathMeshProfile::Custom;
        desc.customProfile = RoadProfile(road);
      });

  registry.Register<Path>("Path")
      .Field("settings", &Path::_settings)
      .Field("points", &Path::_localPoints);
  // Content writes "appliesRotation" for `_applyRotation`: files depend on the string, so renaming
  // the member leaves them valid.
  registry.Register<PathFollower>("PathFollower")
      .Field("path", &PathFollower::_path)
      .Field("followSpeed", &PathFollower::_followSpeed)
      .Field("direction", &PathFollower::_direction)
      .Field("endBehaviour", &PathFollower::_endBehaviour)
      .Field("rotationOffset", &PathFollower::_rotationOffset)
      .Field("appliesRotation", &PathFollower::_applyRotation)
      .Field("percent", &PathFollower::_percent, Range{0, 1});
  // The cached result is left out, since Result() works it out again from the path and the
  // position.
  registry.Register<PathProjector>("PathProjector").Field("path", &PathProjector::_path);
  registry.Register<PathMesh>("PathMesh")
      .Field("path", &PathMesh::_path)
      .Field("desc", &PathMesh::_desc);
}

}  // namespace platform

#include "platform/path/path_types.h"

#include "platform/path/path.h"
#include "platform/path/path_follower.h"
#include "platform/path/path_mesh.h"
#include "platform/path/path_projector.h"

namespace platform {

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
      .Field("size", &ControlPoint::size)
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
  registry.Register<PathMeshChannel>("PathMeshChannel")
      .Field("enabled", &PathMeshChannel::enabled)
      .Field("clipFrom", &PathMeshChannel::clipFrom)
      .Field("clipTo", &PathMeshChannel::clipTo)
      .Field("materialIndex", &PathMeshChannel::materialIndex);
  registry.Register<RoadProfileDesc>("RoadProfileDesc")
      .Field("kerbWidth", &RoadProfileDesc::kerbWidth)
      .Field("kerbHeight", &RoadProfileDesc::kerbHeight)
      .Field("surfaceColor", &RoadProfileDesc::surfaceColor)
      .Field("kerbColor", &RoadProfileDesc::kerbColor);
  // "road" comes after "profile" and "customProfile": it sets both.
  registry.Register<PathMeshDesc>("PathMeshDesc")
      .Field("profile", &PathMeshDesc::profile)
      .Field("sides", &PathMeshDesc::sides)
      .Field("radius", &PathMeshDesc::radius)
      .Field("ringsPerSegment", &PathMeshDesc::ringsPerSegment)
      .Field("ringTurnDegrees", &PathMeshDesc::ringTurnDegrees)
      .Field("caps", &PathMeshDesc::caps)
      .Field("usePointSizes", &PathMeshDesc::usePointSizes)
      .Field("usePointColors", &PathMeshDesc::usePointColors)
      .Field("vPerUnit", &PathMeshDesc::vPerUnit)
      .Field("customProfile", &PathMeshDesc::customProfile)
      .Field("channels", &PathMeshDesc::channels)
      .Property<RoadProfileDesc>("road", [](PathMeshDesc& desc, const RoadProfileDesc& road) {
        desc.profile = PathMeshProfile::Custom;
        desc.customProfile = RoadProfile(road);
      });

  registry.Register<Path>("Path")
      .Field("settings", &Path::_settings)
      .Field("points", &Path::_localPoints);
  registry.Register<PathFollower>("PathFollower")
      .Field("path", &PathFollower::_path)
      .Field("followSpeed", &PathFollower::_followSpeed)
      .Field("direction", &PathFollower::_direction)
      .Field("endBehaviour", &PathFollower::_endBehaviour)
      .Field("rotationOffset", &PathFollower::_rotationOffset)
      .Field("appliesRotation", &PathFollower::_applyRotation)
      .Field("percent", &PathFollower::_percent);
  registry.Register<PathProjector>("PathProjector").Field("path", &PathProjector::_path);
  registry.Register<PathMesh>("PathMesh")
      .Field("path", &PathMesh::_path)
      .Field("desc", &PathMesh::_desc);
}

}  // namespace platform

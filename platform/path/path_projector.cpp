/*
 * Projects an object's world position onto a path and keeps the result under a key of path
 * pointer, path version and position.
 */
#include "platform/path/path_projector.h"

#include "platform/core/object.h"

namespace platform {

void PathProjector::SetPath(Path* path) {
  _path = path;
  // A null key matches no live path, so the next Result() projects afresh.
  _resultPath = nullptr;
}

PathProjection PathProjector::Result() const {
  const Path* path = _path.Get();
  if (!path) return {};
  const Vec3 point = GetTransform().Position();
  const std::uint64_t version = path->Version();
  if (path != _resultPath || version != _resultVersion || point != _resultPoint) {
    _result = path->Project(point);
    _resultPath = path;
    _resultVersion = version;
    _resultPoint = point;
  }
  return _result;
}

}  // namespace platform

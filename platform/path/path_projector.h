#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/path/path.h"

namespace platform {

class Registry;
void RegisterPathTypes(Registry& registry);

// Reports the fraction of a path nearest to its object's world position. Worked out when asked,
// and again only after the object or the path has moved, so static objects pay once.
class PathProjector : public Component {
 public:
  Path* GetPath() const { return _path.Get(); }
  void SetPath(Path* path);

  // 0 when there is no path.
  double Percent() const { return Result().fraction; }
  PathProjection Result() const;

 private:
  friend void RegisterPathTypes(Registry& registry);

  Ref<Path> _path;
  mutable PathProjection _result;
  mutable const Path* _resultPath = nullptr;
  mutable std::uint64_t _resultVersion = 0;
  mutable Vec3 _resultPoint{0.0f};
};

}  // namespace platform

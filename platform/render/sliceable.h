#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh_slicer.h"

namespace platform {

class Object;

// What one slice cuts: the plane, in world space, and the object whose MeshRenderer is cut.
struct SliceTry {
  Plane worldPlane;
  Ref<Object> target;
};

// The two pieces a slice made; both empty when nothing was cut.
struct SliceParts {
  Ref<Object> above;  // on the side the plane's normal points to
  Ref<Object> below;
  bool Cut() const { return above && below; }
};

// Lets an object's mesh be cut in two along a plane. Each piece is a new object, placed where the
// cut object was, with a MeshRenderer holding its part of the mesh, the same materials and, for
// the cut face (the last sub-mesh), the cut material; the cut object is destroyed at the end of
// the frame. Derived classes choose what is cut (PrepareData) and react to the result
// (OnSliceFinished).
class Sliceable : public Component {
 public:
  // The material of the cut face; nullptr (the default) uses the mesh's first material.
  const std::shared_ptr<Material>& CutMaterial() const { return _cutMaterial; }
  void SetCutMaterial(std::shared_ptr<Material> material) { _cutMaterial = std::move(material); }

  // Cuts along the plane through `worldPoint` facing `worldNormal`. The pieces go under `parent`
  // (nullptr: the cut object's parent) keeping their world pose. Nothing changes, and both parts
  // are empty, when the plane misses the mesh or is invalid, when there is no mesh, or when the
  // object is already on its way out (sliced or destroyed this frame).
  SliceParts Slice(const Vec3& worldPoint, const Vec3& worldNormal, Transform* parent = nullptr);

 protected:
  // By default: cut this component's own object.
  virtual SliceTry PrepareData(const Plane& worldPlane);
  // After a slice that made two pieces, before the cut object goes.
  virtual void OnSliceFinished(const SliceParts& /*result*/) {}

 private:
  std::shared_ptr<Material> _cutMaterial;
  MeshSlicer _slicer;
};

}  // namespace platform

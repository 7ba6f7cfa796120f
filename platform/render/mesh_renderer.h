#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

// Draws a mesh on its object: sub-mesh i with material i (the last material serves any sub-mesh
// beyond the list). Materials are shared by default; GetMaterial gives this renderer its own copy.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials);

  const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _ownCopy.clear();
  }
  // The first material, or nullptr.
  std::shared_ptr<Material> SharedMaterial() const;
  // Replaces the first material (adds it when the list is empty).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of material `index`, made on the first call, so that changing it
  // touches this object only. nullptr when there is no such material.
  Material* GetMaterial(std::size_t index = 0);
  // The material drawn for sub-mesh `subMesh`, or nullptr.
  const Material* MaterialFor(std::size_t subMesh) const;

  // A lighter mesh (same sub-meshes) drawn instead while the object's centre is farther than
  // `distance` from the camera, where the detail would not show. nullptr: always the full mesh.
  void SetLod(std::shared_ptr<Mesh> farMesh, float distance) {
    _lodMesh = std::move(farMesh);
    _lodDistance = distance;
  }
  const std::shared_ptr<Mesh>& LodMesh() const { return _lodMesh; }
  float LodDistance() const { return _lodDistance; }

  bool CastShadows() const { return _castShadows; }
  void SetCastShadows(bool on) { _castShadows = on; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::shared_ptr<Mesh> _mesh;
  std::shared_ptr<Mesh> _lodMesh;
  float _lodDistance = 0.0f;
  std::vector<std::shared_ptr<Material>> _materials;
  std::vector<bool> _ownCopy;
  bool _castShadows = true;
};

}  // namespace platform

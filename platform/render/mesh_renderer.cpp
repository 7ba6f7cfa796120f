/*
 * Holds a renderer's mesh and materials and enters it in the scene's RenderWorld while enabled.
 * Materials stay shared until GetMaterial replaces a slot with a clone; _ownCopy records, slot by
 * slot, where that is settled.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace platform {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : _mesh(std::move(mesh)) {
  if (material) _materials.push_back(std::move(material));
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh,
                           std::vector<std::shared_ptr<Material>> materials)
    : _mesh(std::move(mesh)), _materials(std::move(materials)) {}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
  return _materials.empty() ? nullptr : _materials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (_materials.empty()) {
    _materials.push_back(std::move(material));
  } else {
    _materials.front() = std::move(material);
  }
  // The new material may be shared, so GetMaterial has to decide again.
  if (!_ownCopy.empty()) _ownCopy.front() = false;
}

Material* MeshRenderer::GetMaterial(std::size_t index) {
  if (index >= _materials.size() || !_materials[index]) return nullptr;
  // The flags may be fewer than the materials, as after SetSharedMaterials clears them; missing
  // ones count as not owned.
  if (_ownCopy.size() < _materials.size()) _ownCopy.resize(_materials.size(), false);
  // A copy handed back through SetSharedMaterials is this renderer's too, when nobody else has it.
  if (!_ownCopy[index] && _materials[index].use_count() > 1) {
    _materials[index] = _materials[index]->Clone();
  }
  // Set even without a clone, so later calls return the same material although its use count may
  // have grown.
  _ownCopy[index] = true;
  return _materials[index].get();
}

const Material* MeshRenderer::MaterialFor(std::size_t subMesh) const {
  if (_materials.empty()) return nullptr;
  // With 2 materials, sub-mesh 5 gets material 1.
  return _materials[subMesh < _materials.size() ? subMesh : _materials.size() - 1].get();
}

void MeshRenderer::OnEnabled() { RenderWorld::Of(GetScene()).Register(*this); }
void MeshRenderer::OnDisabled() { RenderWorld::Of(GetScene()).Unregister(*this); }

}  // namespace platform

#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/scene.h"
#include "platform/path/path_mesh.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

// Draws the PathMesh of its object (a road, a body tube) through the MeshRenderer beside it:
// the renderer's mesh becomes this component's own Mesh, rebuilt in place from the path mesh
// whenever the path, the object's pose or the mesh settings changed. Once its buffers have grown
// a rebuild allocates nothing, and a frame in which nothing changed costs a comparison.
// The renderer's materials are the path mesh's material indices.
class PathMeshRenderer : public Component {
 public:
  // Brings the mesh up to date now (the scene does it each frame after tweens have moved
  // things). True when it rebuilt.
  bool Refresh();
  // The mesh it keeps; empty until the first refresh.
  const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::shared_ptr<Mesh> _mesh;
  PathMesh::BuildStamp _stamp;
  Ref<PathMesh> _pathMesh;
  Ref<MeshRenderer> _renderer;
  bool _warned = false;
};

// Every enabled PathMeshRenderer of a scene. A renderer refreshes them when it plans a frame, so
// a scene that nothing draws (headless play, the bot) never pays for the rebuilds.
class PathMeshRenderers : public SceneSystem {
 public:
  explicit PathMeshRenderers(Scene& /*scene*/) {}
  void RefreshAll();

 private:
  // Called by the renderers themselves from OnEnabled / OnDisabled.
  void Register(PathMeshRenderer& renderer) { _renderers.push_back(&renderer); }
  void Unregister(PathMeshRenderer& renderer) { std::erase(_renderers, &renderer); }

  std::vector<PathMeshRenderer*> _renderers;

  friend class PathMeshRenderer;
};

}  // namespace platform

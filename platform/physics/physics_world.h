#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace platform {

class Collider;
class PhysicsWorldImpl;
class Rigidbody;

inline constexpr std::uint32_t ALL_LAYERS = 0xffffffffu;
constexpr std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};  // of the surface that was hit
  float distance = 0.0f;          // from the ray's origin
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // empty for a static collider
};

enum class TriggerQuery { Ignore, Hit };

// The scene's rigid-body world (scene.System<PhysicsWorld>()). It steps in the scene's fixed
// physics step, after every component's OnPhysicsStep: first it takes the poses of static
// colliders and kinematic bodies from their transforms, then it simulates one step, writes the
// dynamic bodies' poses back, and last raises OnTriggerEntered and OnContact for the pairs of
// colliders that began to touch in this step, once per pair until they part. Callbacks never run
// inside the simulation; what they destroy, disable or add takes effect from the next step.
// The same scene and the same inputs give the same poses, bit for bit, on the same build.
class PhysicsWorld final : public SceneSystem {
 public:
  static constexpr Vec3 DEFAULT_GRAVITY{0.0f, -9.81f, 0.0f};

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);

  // Whether colliders on layers a and b touch at all (by default every pair does). Layers are the
  // scene's layer indices, 0 to Scene::MAX_LAYERS - 1; a bad index is logged and ignored.
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // The nearest collider that a ray from `origin` along `direction` (need not be unit length)
  // meets within `maxDistance`, on a layer in `layerMask`. Triggers are skipped unless asked for.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    std::uint32_t layerMask = ALL_LAYERS,
                                    TriggerQuery triggers = TriggerQuery::Ignore);

  void PhysicsStep(float stepSeconds) override;

 private:
  // For the engine's own components, which add and remove themselves.
  PhysicsWorldImpl& Impl() { return *_impl; }

  std::unique_ptr<PhysicsWorldImpl> _impl;

  friend class Collider;
  friend struct PhysicsWorldInternals;
  friend class FixedJoint;
  friend class Rigidbody;
};

}  // namespace platform

/*
 * Binds the names used in content files to the setters of the physics components. ConstraintSet
 * and Mass serve only for decoding: their codecs check the JSON and fill a plain value, which a
 * lambda unwraps and passes to the setter. The collider types share a helper that registers their
 * common properties, and each then chains its own.
 */
#include "platform/physics/physics_types.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// A rigid body's constraints as a file writes them: one name ("FreezeRotation") or a list of
// names that add up (["FreezePositionY", "FreezeRotation"]).
struct ConstraintSet {
  // Decoding only adds flags to this, so an empty list leaves None.
  RigidbodyConstraints value = RigidbodyConstraints::None;
};

// A mass in kilograms, above 0.
struct Mass {
  float kilograms = 1.0f;
};

}  // namespace

// Reads either form through Add, which merges one name at a time into the result. Flags read
// before a bad name stay in the output, so its content counts only when Decode returns true.
template <>
struct Codec<ConstraintSet> : PlainCodec<ConstraintSet> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, ConstraintSet& out) {
    if (!j.is_array()) return Add(j, pointer, ctx, out);
    std::size_t size = 0;
    if (!reflect::ReadArray(j, pointer, ctx, size)) return false;
    bool ok = true;
    // The pointer is one shared string, extended by the item's index for error messages and cut
    // back to this length after each item.
    const std::size_t length = pointer.size();
    for (std::size_t i = 0; i < size; ++i) {
      AppendPointerIndex(pointer, i);
      // Add stands before ok in the expression, so the items after a bad one are still decoded and
      // their errors reported too.
      ok = Add(reflect::ArrayItem(j, i), pointer, ctx, out) && ok;
      pointer.resize(length);
    }
    return ok;
  }

 private:
  static bool Add(const Json& j, const std::string& pointer, DecodeContext& ctx,
                  ConstraintSet& out) {
    std::int64_t flag = 0;
    if (!reflect::ReadEnum(j, pointer, ctx, typeid(RigidbodyConstraints), flag)) return false;
    // Flags are combined with OR, so their order does not matter and a name listed twice changes
    // nothing.
    out.value = out.value | static_cast<RigidbodyConstraints>(flag);
    return true;
  }
};

// Decodes a plain float first, then checks its range. The refused number is already in the output
// when this returns false, so a caller must go by the result.
template <>
struct Codec<Mass> : PlainCodec<Mass> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Mass& out) {
    if (!Codec<float>::Decode(j, pointer, ctx, out.kilograms)) return false;
    // Written as a positive test so that NaN is refused along with 0 and negative values.
    if (out.kilograms > 0.0f) return true;
    ctx.Error(pointer, "expected a mass above 0, got " + j.dump());
    return false;
  }
};

namespace {

// Returns the builder, so that the caller can go on chaining the properties only its own collider
// type has.
template <class T>
TypeBuilder<T> RegisterCollider(Registry& registry, std::string name) {
  TypeBuilder<T> type = registry.Register<T>(std::move(name));
  type.Property("isTrigger", &T::SetIsTrigger).Property("center", &T::SetCenter);
  return type;
}

}  // namespace

void RegisterPhysicsTypes(Registry& registry) {
  // The strings registered here and below are what content files contain: changing one breaks the
  // files that use it, while the C++ names may change freely.
  registry.RegisterEnum<Axis>({{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
  registry.RegisterEnum<RigidbodyConstraints>(
      {{"None", RigidbodyConstraints::None},
       {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
       {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
       {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
       {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
       {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
       {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
       {"FreezePosition", RigidbodyConstraints::FreezePosition},
       {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
       {"FreezeAll", RigidbodyConstraints::FreezeAll}});

  RegisterCollider<BoxCollider>(registry, "BoxCollider")
      .Property("size", &BoxCollider::SetSize, NON_NEGATIVE);
  RegisterCollider<SphereCollider>(registry, "SphereCollider")
      .Property("radius", &SphereCollider::SetRadius, NON_NEGATIVE);
  RegisterCollider<CapsuleCollider>(registry, "CapsuleCollider")
      .Property("radius", &CapsuleCollider::SetRadius, NON_NEGATIVE)
      .Property("height", &CapsuleCollider::SetHeight, NON_NEGATIVE)
      .Property("direction", &CapsuleCollider::SetDirection);
  RegisterCollider<MeshCollider>(registry, "MeshCollider")
      .Property("points", &MeshCollider::SetPoints);

  // Mass and constraints name their decoding type explicitly, which is what brings in the codecs
  // above; as a plain float, a mass of 0 would not meet the check there.
  registry.Register<Rigidbody>("Rigidbody")
      .Property<Mass>("mass", [](Rigidbody& body, Mass mass) { body.SetMass(mass.kilograms); })
      .Property("drag", &Rigidbody::SetDrag, NON_NEGATIVE)
      .Property("angularDrag", &Rigidbody::SetAngularDrag, NON_NEGATIVE)
      .Property("useGravity", &Rigidbody::SetUseGravity)
      .Property("isKinematic", &Rigidbody::SetIsKinematic)
      .Property<ConstraintSet>("constraints", [](Rigidbody& body, ConstraintSet constraints) {
        body.SetConstraints(constraints.value);
      });

  registry.Register<FixedJoint>("FixedJoint")
      .Property<Ref<Rigidbody>>("connectedBody", [](FixedJoint& joint, const Ref<Rigidbody>& body) {
        // The setter takes a plain pointer, so the reference is resolved here; an empty one passes
        // null.
        joint.SetConnectedBody(body.Get());
      });
}

}  // namespace platform

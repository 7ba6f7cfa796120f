#pragma once

namespace platform {

class Registry;

// Makes the physics components nameable in content files: BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, Rigidbody and FixedJoint, with Axis and RigidbodyConstraints.
// Values are written through the components' setters, so a loaded body is in the state the same
// values set in code would give it; a mass that is not above 0 is refused where the file says it.
void RegisterPhysicsTypes(Registry& registry);

}  // namespace platform

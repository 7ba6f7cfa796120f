/*
 * Lets physics tests build a small scene, run it by whole fixed steps and read back what the
 * collision callbacks reported. A test places objects with Box, adds a Recorder to those it
 * watches, and calls Step. The Recorder then holds the names in the order the callbacks came. The
 * scene belongs to the fixture, so objects and world last for one test and are not shared with the
 * next.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform::testing_physics {

// Remembers every trigger entry and contact that reaches its object.
class Recorder final : public Component {
 public:
  struct Hit {
    std::string other;  // the other collider's object
    std::string self;   // this side's collider's object (contacts only)
    std::vector<ContactPoint> points;
    // Kept as flags, not pointers, so a Hit can still be read after the bodies themselves are
    // gone.
    bool hasThisBody = false;
    bool hasOtherBody = false;
  };
  std::vector<std::string> triggers;
  std::vector<Hit> contacts;
  std::function<void(Recorder&)> onTrigger;
  std::function<void(Recorder&, const Contact&)> onContact;

 protected:
  void OnTriggerEntered(Collider& other) override {
    triggers.push_back(other.Owner().Name());
    // Runs after the entry is stored, so a handler that looks at triggers already finds the
    // current one there. OnContact keeps the same order.
    if (onTrigger) onTrigger(*this);
  }
  void OnContact(const Contact& contact) override {
    contacts.push_back({contact.OtherObject().Name(),
                        contact.ThisObject().Name(),
                        {contact.points.begin(), contact.points.end()},
                        contact.thisBody != nullptr,
                        contact.otherBody != nullptr});
    if (onContact) onContact(*this, contact);
  }
};

enum class BodyKind { Static, Kinematic, Dynamic };

inline const char* KindName(BodyKind kind) {
  switch (kind) {
    case BodyKind::Static:
      return "Static";
    case BodyKind::Kinematic:
      return "Kinematic";
    case BodyKind::Dynamic:
      return "Dynamic";
  }
  // Reached only for a value that is none of the enumerators.
  return "?";
}

class PhysicsTest : public ::testing::Test {
 protected:
  // One frame of exactly one physics step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) scene.Frame(Clock::FIXED_STEP);
  }
  PhysicsWorld& World() { return scene.System<PhysicsWorld>(); }

  Object& Box(const std::string& name, const Vec3& position, BodyKind kind,
              const Vec3& size = Vec3(1.0f), bool trigger = false) {
    Object& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(position);
    // A static box is a collider without a Rigidbody; kinematic and dynamic boxes both have one
    // and differ only in the flag.
    if (kind != BodyKind::Static) {
      auto& body = o.AddComponent<Rigidbody>();
      body.SetIsKinematic(kind == BodyKind::Kinematic);
    }
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return o;
  }

  Scene scene;
};

}  // namespace platform::testing_physics

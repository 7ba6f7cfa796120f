#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {

class PhysicsWorldImpl;
class Rigidbody;
struct JointEntry;

// Holds the rigid body on its object fixed to another body (or, without one, to the place where
// it was when the joint was made), keeping the relative pose they had at that moment. The two
// bodies stop colliding with each other. When the connected body is destroyed or disabled the
// joint breaks. Made at the first physics step after it is enabled.
class FixedJoint final : public Component {
 public:
  Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // True once the joint holds its bodies together.
  bool Holding() const;
  bool Broken() const { return _broken; }
  // Lets go at once; the component is destroyed at the end of the frame.
  void Break();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Changed();

  Ref<Rigidbody> _connectedBody;
  bool _hadConnectedBody = false;
  bool _broken = false;
  JointEntry* _entry = nullptr;

  friend class PhysicsWorldImpl;
};

}  // namespace platform

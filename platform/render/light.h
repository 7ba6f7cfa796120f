#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace platform {

// The scene's sun: a directional light shining along its object's forward (+Z), with a
// hemisphere ambient (sky colour from above, ground colour from below) and soft shadows.
class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.90f};
  float intensity = 0.72f;
  Color ambientSky{0.56f, 0.58f, 0.70f};
  Color ambientGround{0.44f, 0.38f, 0.42f};
  // 0: no shadows; 1: shadowed areas get ambient light only.
  float shadowStrength = 0.7f;
  // World units from the camera that the shadow map covers.
  float shadowDistance = 45.0f;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace platform

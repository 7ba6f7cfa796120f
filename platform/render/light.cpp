/*
 * Enters the light in its scene's RenderWorld while enabled and takes it out when disabled.
 */
#include "platform/render/light.h"

#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace platform {

void Light::OnEnabled() { RenderWorld::Of(GetScene()).Register(*this); }
void Light::OnDisabled() { RenderWorld::Of(GetScene()).Unregister(*this); }

}  // namespace platform

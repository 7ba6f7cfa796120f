#pragma once

namespace game {

// The springy jiggle the body is drawn with after a pickup: it bulges wide (squash), then thin
// (stretch), and settles, the wave running up from the root to the top. Looks only: the body's
// points, colliders and height never see it.
inline constexpr float SQUASH_BOUNCE_SECONDS = 0.75f;

// How much wider (positive) or thinner (negative) than at rest the body is drawn `seconds` after
// the pickup, at `fraction` of the way from the root (0) to the top (1). Exactly 0 before the
// pickup and once the bounce is over.
float SquashBounce(float seconds, float fraction);

}  // namespace game

#pragma once

#include "platform/core/math.h"

namespace platform {

// Rotation from Euler angles in degrees: roll about Z first, then pitch about X, then yaw about Y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles(q)) == q.
Vec3 EulerAngles(const Quat& rotation);
// Rotation whose forward (+Z) points along `forward` and whose up is as close to `up` as it can be.
// A zero `forward` gives the identity; `forward` parallel to `up` picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = VEC3_UP);
// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives the identity).
Quat AngleAxis(float degrees, const Vec3& axis);
// Smallest angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

// Spherical interpolation the short way round; `Slerp` clamps t to [0, 1], the other does not
// (an overshooting ease carries the rotation past `b`).
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
// Straight-line interpolation of the components the short way round, normalised; t is clamped to
// [0, 1]. Cheaper than Slerp, and its pace is uneven over large angles.
Quat Nlerp(const Quat& a, const Quat& b, float t);
// Turns `from` towards `to` by at most `maxDegrees` (never past `to`).
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

}  // namespace platform

#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/math.h"

namespace platform {

class Scene;

// A 64-bit FNV-1a hash over exact bits: two runs that differ in one bit of one float hash apart.
// For checking that a run is repeated bit for bit, not for security.
class StateHash {
 public:
  void AddBytes(const void* data, std::size_t size);
  void Add(std::uint64_t value) { AddBytes(&value, sizeof value); }
  // memcpy rather than std::bit_cast, which the browser's libc++ does not have yet.
  void Add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Add(std::uint64_t{bits});
  }
  void Add(const Vec3& value) {
    Add(value.x);
    Add(value.y);
    Add(value.z);
  }
  void Add(const Quat& value) {
    Add(value.w);
    Add(value.x);
    Add(value.y);
    Add(value.z);
  }
  // The length goes in first, so that "ab" + "c" and "a" + "bc" hash apart.
  void Add(std::string_view text) {
    Add(std::uint64_t{text.size()});
    AddBytes(text.data(), text.size());
  }
  std::uint64_t Value() const { return _value; }

 private:
  std::uint64_t _value = 0xcbf29ce484222325ULL;
};

// Adds every object of the scene in tree order (roots as the scene keeps them, then children in
// order): its name, whether it is active, and its local position, rotation and scale.
void AddSceneTransforms(const Scene& scene, StateHash& hash);

}  // namespace platform

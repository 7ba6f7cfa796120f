#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "game/body/stretchy_body.h"
#include "platform/path/path_mesh.h"
#include "tests/game/body/body_test_support.h"

// Every heap allocation of this test program is counted, so that a test can show that a
// stretch of frames allocates nothing at all.
namespace {
std::uint64_t allocationCount = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocationCount;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

TEST(BodyAllocations, SteadyFramesAllocateNothing) {
  test::BodyGame game(31);
  ASSERT_TRUE(game.Load()) << game.game.errors;
  StretchyBody& body = *game.Body();
  double sink = 0.0;
  // The body swaying and stretching, its mesh read as a renderer would, a swell under way.
  const auto frame = [&](int i) {
    const float t = 0.05f * static_cast<float>(i);
    game.SetParts(platform::Vec3(0.0f), platform::Vec3(0.6f * std::sin(t), 1.5f, 0.0f),
                  platform::Vec3(1.2f * std::sin(t), 3.0f + std::sin(0.7f * t), 0.0f));
    game.game.Frames(1);
    sink += static_cast<double>(body.BodyMesh()->Mesh().VertexCount());
  };
  for (int i = 0; i < 120; ++i) frame(i);
  const std::uint64_t before = allocationCount;
  ASSERT_GT(before, 0u) << "the counter sees the allocations of loading";
  for (int i = 120; i < 300; ++i) frame(i);
  EXPECT_EQ(allocationCount - before, 0u);
  EXPECT_GT(sink, 0.0);
}

}  // namespace
}  // namespace game

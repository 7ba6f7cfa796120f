/*
 * Steps a particle system through scene frames or direct Simulate calls and checks how many
 * particles live and how they look. Each test owns its Scene, gets a system from MakeSystem and
 * works it through Desc, Play, Stop and Emit. Counts carry a tolerance where rounding of the frame
 * time can move a spawn to the next frame. The rate cases take one long step, to show that the
 * free room bounds the work.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/scene.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

constexpr double FRAME = 1.0 / 60.0;

// The scene keeps the object, so the reference holds only as long as the scene does.
ParticleSystem& MakeSystem(Scene& scene, ParticleSystemDesc desc) {
  return scene.CreateObject("particles").AddComponent<ParticleSystem>(std::move(desc));
}

TEST(ParticleSystem, EmitsAtItsRateAndParticlesDieAtTheirLifetime) {
  Scene scene;
  auto& system = MakeSystem(scene, {.emissionRate = 30.0f, .startLifetime = 0.5f});
  // 0.25 s at 30/s: 7 or 8 particles, depending on the frame a fraction tips over.
  for (int i = 0; i < 15; ++i) scene.Frame(FRAME);
  // 15 frames are half the lifetime, so nothing has died yet.
  EXPECT_NEAR(system.ParticleCount(), 7, 1);
  // In the steady state the count is rate × lifetime.
  for (int i = 0; i < 120; ++i) scene.Frame(FRAME);
  EXPECT_NEAR(system.ParticleCount(), 15, 1);
  system.Stop();
  // Stop without an argument ends emission but lets living particles finish. 27 frames are 0.45 s,
  // short of the 0.5 s lifetime; 4 more make about 0.517 s, past it for even the youngest.
  for (int i = 0; i < 27; ++i) scene.Frame(FRAME);
  EXPECT_GT(system.ParticleCount(), 0);
  for (int i = 0; i < 4; ++i) scene.Frame(FRAME);
  EXPECT_EQ(system.ParticleCount(), 0);
}

TEST(ParticleSystem, BurstsWithinTheLimitAndStopsWhenNotLooping) {
  Scene scene;
  auto& system = MakeSystem(scene, {.playOnAwake = false, .maxParticles = 10});
  // A frame passes first, so that a system that started by itself would show.
  scene.Frame(FRAME);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_EQ(system.ParticleCount(), 0);
  system.Emit(25);
  EXPECT_EQ(system.ParticleCount(), 10);
  // With true the living particles go at once as well.
  system.Stop(true);
  EXPECT_EQ(system.ParticleCount(), 0);

  system.Desc().looping = false;
  system.Desc().duration = 0.5f;
  system.Desc().emissionRate = 100.0f;
  system.Desc().maxParticles = 10;
  system.Play();
  // 40 frames are about 0.67 s, past the 0.5 s duration.
  for (int i = 0; i < 40; ++i) scene.Frame(FRAME);
  EXPECT_FALSE(system.IsPlaying());
}

TEST(ParticleSystem, SameSeedSameParticles) {
  auto run = [](std::uint32_t seed) {
    Scene scene;
    ParticleSystemDesc desc{.emissionRate = 50.0f,
                            .startSizeJitter = 0.5f,
                            .gravityModifier = 1.0f,
                            .coneAngle = 40.0f,
                            .seed = seed};
    desc.colorOverLife = Gradient::Between(Color(1, 0, 0), Color(0, 0, 1));
    auto& system = MakeSystem(scene, desc);
    for (int i = 0; i < 30; ++i) scene.Frame(FRAME);
    // Copied out, as the scene and its system end with this call.
    return std::vector<Particle>(system.Particles(), system.Particles() + system.ParticleCount());
  };
  const auto a = run(7);
  const auto b = run(7);
  const auto c = run(8);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  // Compared exactly, not nearly: the same seed and steps must repeat the same values.
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].size, b[i].size);
    EXPECT_EQ(a[i].color, b[i].color);
  }
  EXPECT_NE(a[0].position, c[0].position);
}

TEST(ParticleSystem, ColourAndSizeFollowTheLife) {
  Scene scene;
  ParticleSystemDesc desc{.playOnAwake = false,
                          .startLifetime = 1.0f,
                          .startSpeed = 0.0f,
                          .startSize = 2.0f,
                          .endSizeFactor = 0.0f};
  desc.colorOverLife = Gradient::Between(Color(1, 0, 0), Color(0, 0, 1));
  auto& system = MakeSystem(scene, desc);
  scene.Frame(FRAME);
  system.Emit(1);
  system.Simulate(0.5f);
  ASSERT_EQ(system.ParticleCount(), 1);
  const Particle& p = system.Particles()[0];
  // Half of the 1 s life has passed: the size runs from 2 towards 2 × 0, so it is 1, and the
  // colour is half red, half blue.
  EXPECT_NEAR(p.size, 1.0f, 1e-5f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
  // New start sizes apply to new particles only.
  system.SetStartSize(4.0f);
  system.Emit(1);
  EXPECT_NEAR(system.Particles()[0].size, 1.0f, 1e-5f);
  EXPECT_NEAR(system.Particles()[1].size, 4.0f, 1e-5f);
}

struct RateCase {
  const char* name;
  float emissionRate;
  int expectedCount;  // after one long frame, with room for 50
};

class ParticleRate : public testing::TestWithParam<RateCase> {};

// A rate set from code may be anything: one frame still ends, spawns no more than there is room
// for, and leaves the system emitting normally once the rate is sane again.
TEST_P(ParticleRate, OneFrameEndsAndSpawnsAtMostTheRoomLeft) {
  Scene scene;
  auto& system = MakeSystem(scene, {.playOnAwake = false, .maxParticles = 50});
  system.Desc().emissionRate = GetParam().emissionRate;
  system.Play();
  // 0.5 s at 1e9/s is 5e8 particles owed: far past where a float still counts in ones.
  system.Simulate(0.5f);
  EXPECT_EQ(system.ParticleCount(), GetParam().expectedCount);
  system.Simulate(0.5f);
  EXPECT_LE(system.ParticleCount(), 50);

  system.Stop(true);
  system.Desc().emissionRate = 10.0f;
  system.Play();
  // 10/s × 0.55 s is 5.5 owed, so 5 spawn; the odd half keeps rounding from tipping the count. A
  // debt or NaN left from the earlier rate would change it.
  system.Simulate(0.55f);
  EXPECT_EQ(system.ParticleCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ParticleRate,
    testing::Values(RateCase{"Normal", 20.0f, 10}, RateCase{"AboveTheRoom", 1000.0f, 50},
                    RateCase{"Billion", 1e9f, 50}, RateCase{"Largest", 3.4e38f, 50},
                    RateCase{"Infinite", std::numeric_limits<float>::infinity(), 50},
                    RateCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
                    RateCase{"Negative", -1e9f, 0}),
    named_cases::CaseName{});

TEST(ParticleSystem, AHugeEmitFillsTheRoomAndReturns) {
  Scene scene;
  auto& system = MakeSystem(scene, {.playOnAwake = false, .maxParticles = 50});
  // The request has to be cut to the free room before it is added to a live count or looped over.
  system.Emit(std::numeric_limits<int>::max());
  EXPECT_EQ(system.ParticleCount(), 50);
}

TEST(ParticleSystem, PausedClockFreezesIt) {
  Scene scene;
  auto& system = MakeSystem(scene, {.emissionRate = 60.0f});
  for (int i = 0; i < 10; ++i) scene.Frame(FRAME);
  const int before = system.ParticleCount();
  scene.GetClock().SetPaused(true);
  for (int i = 0; i < 10; ++i) scene.Frame(FRAME);
  EXPECT_EQ(system.ParticleCount(), before);
}

}  // namespace
}  // namespace platform

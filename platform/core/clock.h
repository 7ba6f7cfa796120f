#pragma once

namespace platform {

// The game clock. Game time is scaled and stops while paused; physics runs in fixed steps of
// FIXED_STEP game seconds, at most MAX_STEPS_PER_FRAME a frame so a slow frame cannot snowball.
// While a physics step runs, Time() and DeltaTime() report the step's time and length.
class Clock {
 public:
  static constexpr float FIXED_STEP = 0.02f;
  static constexpr int MAX_STEPS_PER_FRAME = 5;
  // Game-time comparisons allow this much rounding, so that a wait that ends exactly on a frame
  // boundary ends on that frame and not the next.
  static constexpr double TIME_TOLERANCE = 1e-6;

  // Starts a frame that took `realSeconds` of wall time; returns how many physics steps it runs.
  int BeginFrame(double realSeconds);
  void BeginPhysicsStep();
  void EndPhysicsStep();

  // Seconds of game time, since the start, at this frame (or this physics step).
  float Time() const { return static_cast<float>(TimeAsDouble()); }
  double TimeAsDouble() const { return _inStep ? _fixedTime : _time; }
  // Game seconds of this frame (or FIXED_STEP inside a physics step).
  float DeltaTime() const { return _inStep ? FIXED_STEP : _deltaTime; }
  float FixedDeltaTime() const { return FIXED_STEP; }
  float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
  double RealTime() const { return _realTime; }
  long FrameCount() const { return _frameCount; }
  bool InPhysicsStep() const { return _inStep; }

  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
  // Stopped, by the game's own pause or by the window's hold.
  bool Paused() const { return _paused || _held; }
  // The game's own pause (its pause screen).
  bool PausedByGame() const { return _paused; }
  void SetPaused(bool paused) { _paused = paused; }
  // The window's hold while it is away (hidden, minimised, unfocused). Kept apart from the game's
  // pause so that neither lifts the other: coming back does not end a pause the game showed.
  bool Held() const { return _held; }
  void SetHeld(bool held) { _held = held; }

 private:
  double _time = 0.0;
  double _fixedTime = 0.0;
  double _realTime = 0.0;
  double _accumulator = 0.0;
  float _deltaTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  float _timeScale = 1.0f;
  long _frameCount = 0;
  bool _paused = false;
  bool _held = false;
  bool _inStep = false;
};

}  // namespace platform

/*
 * Runs named states through the shared pose code. Play looks the name up, binds the clip on first
 * use, notes the clock time and writes the first pose; OnFrame then poses the clip from the time
 * passed since. _current is the index into both _states and _bindings, and -1 means that no state
 * is selected.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <utility>

#include "platform/anim/anim_clip_asset.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

void Animator::SetStates(std::vector<AnimatorState> states) {
  _states = std::move(states);
  // Old bindings belong to the clips of the replaced states, so they are dropped and playing stops
  // until the next Play.
  _bindings.assign(_states.size(), Binding{});
  _current = -1;
  _playing = false;
}

int Animator::FindState(std::string_view fullStateName) const {
  for (std::size_t i = 0; i < _states.size(); ++i) {
    if (_states[i].name == fullStateName) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Play(std::string_view fullStateName) {
  const int index = FindState(fullStateName);
  const AnimClipAsset* clip = index >= 0 ? _states[index].clip.Get() : nullptr;
  if (!clip) {
    // Remembered names keep a Play repeated each frame from filling the log. The return below
    // leaves a running state untouched.
    const bool reported = std::find(_reportedUnknown.begin(), _reportedUnknown.end(),
                                    fullStateName) != _reportedUnknown.end();
    if (!reported) {
      _reportedUnknown.emplace_back(fullStateName);
      if (index < 0) {
        LogWarning("anim.unknown_state", "{}: the animator has no state \"{}\"", Owner().Name(),
                   fullStateName);
      } else {
        LogWarning("anim.unknown_state", "{}: the animator's state \"{}\" has no clip",
                   Owner().Name(), fullStateName);
      }
    }
    return;
  }
  if (_bindings.size() != _states.size()) _bindings.resize(_states.size());
  Binding& binding = _bindings[index];
  if (!binding.resolved) {
    binding.bound = BindClip(clip->Shared(), Owner());
    binding.resolved = true;
  }
  _current = index;
  _currentState = _states[index].name;
  _startTime = GetScene().GetClock().TimeAsDouble();
  _playing = true;
  ApplyPose(binding.bound, 0.0f);
}

bool Animator::IsPlaying() const { return _playing; }

float Animator::StateTime() const {
  if (_current < 0) return 0.0f;
  return static_cast<float>(std::max(0.0, GetScene().GetClock().TimeAsDouble() - _startTime));
}

void Animator::OnFirstFrame() {
  if (_current < 0 && !_defaultState.empty()) Play(_defaultState);
}

void Animator::OnFrame() {
  if (!_playing || _current < 0) return;
  const BoundClip& bound = _bindings[_current].bound;
  const double elapsed = std::max(0.0, GetScene().GetClock().TimeAsDouble() - _startTime);
  // Posed before the end is tested, so a frame that overshoots still writes the last pose: 0.85
  // seconds into a 0.8 second clip that does not loop samples 0.8.
  ApplyPose(bound, ClipTime(*bound.clip, elapsed));
  if (ClipEnded(*bound.clip, elapsed)) _playing = false;
}

}  // namespace platform

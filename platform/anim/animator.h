#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip_pose.h"
#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {

class AnimClipAsset;

// One designer-set state: its full name ("Base Layer.Open") and the clip it plays.
struct AnimatorState {
  std::string name;
  Ref<AnimClipAsset> clip;
};

// Plays one state at a time by its full name, writing the state's clip into the local transforms
// of this object and the children its curves name. It advances in its own OnFrame on the game
// clock (so it pauses with the clock and stops with its object), from the clock time at which
// Play was called; a clip that does not loop holds its last pose once it ends.
//
//   chest.GetComponentInChildren<Animator>()->Play("Base Layer.Open");
class Animator final : public Component {
 public:
  // Starts `fullStateName` from its beginning and writes its first pose at once. An unknown
  // state is logged once per name ("anim.unknown_state", naming the object) and changes nothing.
  void Play(std::string_view fullStateName);
  // A state is playing and its clip has not reached its end (a looping one never does).
  bool IsPlaying() const;
  // The full name of the state last played, or "" before any.
  const std::string& CurrentState() const { return _currentState; }
  // Seconds since the current state started.
  float StateTime() const;

  const std::vector<AnimatorState>& States() const { return _states; }
  void SetStates(std::vector<AnimatorState> states);
  // Played at the animator's first frame unless a state was played before it; "" plays none.
  const std::string& DefaultState() const { return _defaultState; }
  void SetDefaultState(std::string fullStateName) { _defaultState = std::move(fullStateName); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  struct Binding {
    bool resolved = false;
    BoundClip bound;
  };

  int FindState(std::string_view fullStateName) const;

  std::vector<AnimatorState> _states;
  std::string _defaultState;
  // Parallel to _states: each state's targets, resolved the first time it plays.
  std::vector<Binding> _bindings;
  std::vector<std::string> _reportedUnknown;
  std::string _currentState;
  int _current = -1;
  double _startTime = 0.0;
  bool _playing = false;
};

}  // namespace platform

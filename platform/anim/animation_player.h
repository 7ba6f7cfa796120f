#pragma once

#include <memory>
#include <vector>

#include "platform/anim/clip_pose.h"
#include "platform/core/component.h"

namespace platform {

struct AnimClip;
class AnimClipAsset;

// Plays one clip on this object and the children its curves name: at once, or cross-fading from
// the pose the targets hold when the fade starts. A fade moves the clip's weight towards 1 at a
// fixed rate of 1 / fadeSeconds per second, so fading in a clip that is already partly faded in
// ends sooner. Advances in its own OnFrame on the game clock, like Animator.
//
//   player.Play(defaultPose);                 // the neutral pose, now
//   player.CrossFade(finishPose, 1.0f);       // then into the finish pose over a second
//   player.Stop();                            // no pose: the targets keep what they have
class AnimationPlayer final : public Component {
 public:
  void Play(const std::shared_ptr<const AnimClip>& clip);
  void Play(const AnimClipAsset& clip);
  void CrossFade(const std::shared_ptr<const AnimClip>& clip, float fadeSeconds);
  void CrossFade(const AnimClipAsset& clip, float fadeSeconds);
  // Nothing is written any more; the targets stay where the last pose left them.
  void Stop();

  // A clip is playing (a clip that does not loop stops at its end, holding its last pose).
  bool IsPlaying() const { return _playing; }
  // The clip last played, or nullptr after Stop.
  const AnimClip* CurrentClip() const;
  // How far the fade has come: 1 once it is done, or for a clip played at once.
  float Weight() const { return _weight; }

 protected:
  void OnFrame() override;

 private:
  // The bindings of this clip, made the first time it plays here.
  BoundClip& Bind(const std::shared_ptr<const AnimClip>& clip);
  void Advance();

  // Clips played here, each resolved once (a pose controller plays a handful over and over).
  std::vector<BoundClip> _bound;
  int _current = -1;
  std::vector<Vec4> _fadeFrom;
  double _startTime = 0.0;
  double _fadeStartTime = 0.0;
  float _fadeStartWeight = 1.0f;
  float _fadeRate = 0.0f;  // weight per second; 0: not fading
  float _weight = 1.0f;
  bool _playing = false;
};

}  // namespace platform

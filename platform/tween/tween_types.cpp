/*
 * Registers the easing enum with the data registry under one name per curve, so that content can
 * refer to curves by text.
 */
#include "platform/tween/tween_types.h"

#include "platform/data/registry.h"
#include "platform/tween/ease.h"

namespace platform {

void RegisterTweenTypes(Registry& registry) {
  using E = EaseType;
  // This list is separate from the name table behind EaseName and ParseEase. A new or renamed
  // curve has to be entered in both with the same spelling, or content files and code would
  // disagree on what it is called.
  registry.RegisterEnum<EaseType>({
      {"linear", E::Linear},
      {"in-sine", E::InSine},
      {"out-sine", E::OutSine},
      {"in-out-sine", E::InOutSine},
      {"in-quad", E::InQuad},
      {"out-quad", E::OutQuad},
      {"in-out-quad", E::InOutQuad},
      {"in-cubic", E::InCubic},
      {"out-cubic", E::OutCubic},
      {"in-out-cubic", E::InOutCubic},
      {"in-quart", E::InQuart},
      {"out-quart", E::OutQuart},
      {"in-out-quart", E::InOutQuart},
      {"in-quint", E::InQuint},
      {"out-quint", E::OutQuint},
      {"in-out-quint", E::InOutQuint},
      {"in-expo", E::InExpo},
      {"out-expo", E::OutExpo},
      {"in-out-expo", E::InOutExpo},
      {"in-circ", E::InCirc},
      {"out-circ", E::OutCirc},
      {"in-out-circ", E::InOutCirc},
      {"in-back", E::InBack},
      {"out-back", E::OutBack},
      {"in-out-back", E::InOutBack},
      {"in-elastic", E::InElastic},
      {"out-elastic", E::OutElastic},
      {"in-out-elastic", E::InOutElastic},
      {"in-bounce", E::InBounce},
      {"out-bounce", E::OutBounce},
      {"in-out-bounce", E::InOutBounce},
  });
}

}  // namespace platform

#include "game/finish/finish_types.h"

#include "game/finish/finish.h"
#include "platform/data/registry.h"

namespace game {

void RegisterFinishTypes(platform::Registry& registry) {
  registry.Register<Finish>("Finish").Field("_spline", &Finish::_spline,
                                            platform::FieldFlags::Required);
}

}  // namespace game

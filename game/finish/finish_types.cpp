/*
 * Tells the registry which content names stand for the finish ramp's private members, which it can
 * reach because Finish names this function a friend.
 */
#include "game/finish/finish_types.h"

#include <algorithm>

#include "game/finish/finish.h"
#include "platform/data/registry.h"
#include "platform/data/template.h"
#include "platform/render/material_asset.h"

namespace game {

void RegisterFinishTypes(platform::Registry& registry) {
  // The stage count goes through a setter instead of a plain field, so a content value of 0 or -3
  // is stored as 1. The other numbers are stored without such a clamp, and only the finish path is
  // flagged as required.
  registry
      .Register<Finish>("Finish")
      // A ramp has at least one stage.
      .Property<int>("_stageCount",
                     [](Finish& finish, int count) { finish._stageCount = std::max(count, 1); })
      .Field("_roadWidth", &Finish::_roadWidth)
      .Field("_roadHeight", &Finish::_roadHeight)
      .Field("_stageHeight", &Finish::_stageHeight)
      .Field("_stageLenMin", &Finish::_stageLenMin)
      .Field("_stageLenMax", &Finish::_stageLenMax)
      .Field("_topMaterial", &Finish::_topMaterial)
      .Field("_bottomMaterial", &Finish::_bottomMaterial)
      .Field("_baseColor", &Finish::_baseColor)
      .Field("_emissionColor", &Finish::_emissionColor)
      .Field("_stageHolder", &Finish::_stageHolder)
      .Field("_spline", &Finish::_spline, platform::FieldFlags::Required)
      .Field("_stagePrefab", &Finish::_stagePrefab)
      .Field("_numPrefab", &Finish::_numPrefab)
      .Field("_chest", &Finish::_chest);
}

}  // namespace game

#pragma once

#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/gradient.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/data/template.h"

namespace platform::test {

enum class Mood { Calm = 0, Angry = 3 };

// Tuning numbers, as the game's data assets hold them.
class Tuning final : public DataAsset {
 public:
  float speed = 0.0f;
  int lives = 0;
  std::vector<Ref<Tuning>> others;
  Ref<Object> where;  // always an error: data assets have no objects
};

class Marker final : public Component {
 public:
  std::string label;
};

// A plain record inside a component's list.
struct Entry {
  std::string title;
  Ref<Template> prefab;
  Ref<Object> spot;
};

// One field of each kind that content files can set.
class Probe final : public Component {
 public:
  float speed = -1.0f;
  int count = -1;
  bool flag = false;
  std::string text;
  Mood mood = Mood::Calm;
  Vec2 v2{0.0f};
  Vec3 v3{0.0f};
  Vec4 v4{0.0f};
  Quat turn = QuatIdentity();
  Color tint;
  Gradient ramp;
  std::vector<float> weights;
  std::vector<Color> palette;
  Ref<Object> target;
  Ref<Transform> anchor;
  Ref<Marker> marker;
  Ref<Probe> peer;
  std::vector<Ref<Object>> targets;
  Ref<Tuning> tuning;
  std::vector<Entry> entries;

  // What OnCreate saw: the whole tree and every field are in place by then.
  std::size_t childCountAtCreate = 0;
  bool markerSetAtCreate = false;
  float speedAtCreate = 0.0f;
  int creates = 0;

 protected:
  void OnCreate() override {
    ++creates;
    childCountAtCreate = Owner().GetTransform().ChildCount();
    markerSetAtCreate = static_cast<bool>(marker);
    speedAtCreate = speed;
  }
};

// Private fields, listed by the registering function that the class befriends.
class Secretive final : public Component {
 public:
  float Delay() const { return _delay; }
  Object* Target() const { return _target.Get(); }

 private:
  float _delay = 0.5f;
  Ref<Object> _target;
  friend void RegisterTestTypes(Registry& registry);
};

// Records the order in which OnCreate ran, across components.
class Ordered final : public Component {
 public:
  std::string label;
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }

 protected:
  void OnCreate() override { Journal().push_back(label); }
};

// Places a template under itself when created, as a level manager does.
class Spawner final : public Component {
 public:
  Ref<Template> prefab;

 protected:
  void OnCreate() override {
    Ordered::Journal().push_back("spawner");
    if (prefab) Instantiate(*prefab, GetScene(), &GetTransform());
    Ordered::Journal().push_back("spawned");
  }
};

inline void RegisterTestTypes(Registry& registry) {
  registry.RegisterEnum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
  registry.Register<Tuning>("Tuning")
      .Field("speed", &Tuning::speed)
      .Field("lives", &Tuning::lives)
      .Field("others", &Tuning::others)
      .Field("where", &Tuning::where);
  registry.Register<Marker>("Marker").Field("label", &Marker::label);
  registry.Register<Entry>("Entry")
      .Field("title", &Entry::title)
      .Field("prefab", &Entry::prefab)
      .Field("spot", &Entry::spot);
  registry.Register<Probe>("Probe")
      .Field("speed", &Probe::speed)
      .Field("count", &Probe::count)
      .Field("flag", &Probe::flag)
      .Field("text", &Probe::text)
      .Field("mood", &Probe::mood)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("v4", &Probe::v4)
      .Field("turn", &Probe::turn)
      .Field("tint", &Probe::tint)
      .Field("ramp", &Probe::ramp)
      .Field("weights", &Probe::weights)
      .Field("palette", &Probe::palette)
      .Field("target", &Probe::target)
      .Field("anchor", &Probe::anchor)
      .Field("marker", &Probe::marker)
      .Field("peer", &Probe::peer)
      .Field("targets", &Probe::targets)
      .Field("tuning", &Probe::tuning)
      .Field("entries", &Probe::entries);
  registry.Register<Secretive>("Secretive")
      .Field("_delay", &Secretive::_delay)
      .Field("_target", &Secretive::_target, FieldFlags::Required);
  registry.Register<Ordered>("Ordered").Field("label", &Ordered::label);
  registry.Register<Spawner>("Spawner").Field("prefab", &Spawner::prefab);
}

}  // namespace platform::test

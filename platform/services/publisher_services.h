#pragma once

#include <memory>

#include "platform/core/scene.h"

namespace platform {

// Advertising, analytics and consent from the publisher. The game only ever sets them up once at
// start; this build has none of them, so the set-up says so in the log and returns.
class PublisherServices {
 public:
  virtual ~PublisherServices() = default;
  virtual void Setup() = 0;
};

class LoggingPublisherServices final : public PublisherServices {
 public:
  void Setup() override;
};

// Where the game finds them: `scene.System<Services>().Publisher().Setup()`.
class Services : public SceneSystem {
 public:
  explicit Services(Scene& /*scene*/) : _publisher(std::make_unique<LoggingPublisherServices>()) {}

  PublisherServices& Publisher() { return *_publisher; }
  void SetPublisher(std::unique_ptr<PublisherServices> publisher) {
    if (publisher) _publisher = std::move(publisher);
  }

 private:
  std::unique_ptr<PublisherServices> _publisher;
};

}  // namespace platform

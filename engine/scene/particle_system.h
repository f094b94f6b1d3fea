// SPDX-License-Identifier: MIT
// A particle effect loaded from a particle definition file (an XML property list as
// particle editors write them). It runs by itself from the moment it enters the running
// scene; its position is the emitter. A missing or malformed file logs one line and
// gives an empty effect that draws nothing.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace reef {

class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& plistFile);
  ParticleSystem();
  ~ParticleSystem() override;

  void stopSystem();
  void resetSystem();
  // True while it still emits (false after a finite duration ran out, or stopSystem).
  bool isActive() const;
  int particleCount() const;
  // Remove itself from its parent once it stopped and its last particle died.
  void setAutoRemoveOnFinish(bool on);

  void update(float dt) override;
  void draw(Renderer& r, const AffineTransform& world) override;
  void onEnter() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace reef

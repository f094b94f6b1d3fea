// SPDX-License-Identifier: MIT
// Timed actions that change a node over time. Create them with their static create(),
// start them with Node::runAction(). Durations are seconds; a duration of zero
// completes on the first step.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace reef {

class Node;

class Action : public Ref {
 public:
  // Called when the action starts on a target.
  virtual void startWithTarget(Node* target);
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  // Sets progress t in [0, 1] (interval actions).
  virtual void update(float t) {}
  virtual bool isDone() const = 0;
  virtual float getDuration() const { return 0; }
  // A fresh copy, not started.
  virtual Action* clone() const = 0;
  Node* getTarget() const { return target_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;  // not retained: the node owns its actions
  int tag_ = -1;
};

// An action with a duration. Progress is elapsed / duration.
class ActionInterval : public Action {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return elapsed_ >= duration_; }
  float getDuration() const override { return duration_; }
  float getElapsed() const { return elapsed_; }

 protected:
  void initDuration(float d);
  float duration_ = 0;
  float elapsed_ = 0;
  bool firstTick_ = true;
};

// An action that happens at once.
class ActionInstant : public ActionInterval {
 public:
  void step(float dt) override;
  bool isDone() const override;

 protected:
  bool done_ = false;
};

// Moves ---------------------------------------------------------------------------
// Moves running together on one node compose: each adds its own change since its last
// step to wherever the node is now.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 protected:
  Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  Action* clone() const override;

 private:
  Vec2 end_;
};

// Parabolic hops: `jumps` arcs of `height` while moving by delta.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  Vec2 delta_, start_, previous_;
  float height_ = 0;
  int jumps_ = 1;
};

// Scales -------------------------------------------------------------------------
// Each axis goes from where it is to its target.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float s);
  static ScaleTo* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ActionInterval {
 public:
  static ScaleBy* create(float duration, float s);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  float factor_ = 1, startX_ = 1, startY_ = 1;
};

// Rotations (degrees, clockwise) ---------------------------------------------------
// Turns the short way round to the target angle.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  float end_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  float delta_ = 0, start_ = 0;
};

// Opacity ------------------------------------------------------------------------
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 protected:
  uint8_t to_ = 0, from_ = 255;
};
// From the current opacity to 0.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  Action* clone() const override;
};
// From the current opacity to 255.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  Action* clone() const override;
};

// Instants -------------------------------------------------------------------------
class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  Action* clone() const override;
};
class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  Action* clone() const override;
};
class Place : public ActionInstant {
 public:
  static Place* create(Vec2 p);
  void update(float t) override;
  Action* clone() const override;

 private:
  Vec2 p_;
};
// Calls a function. The function must not outlive what it captures; a screen's
// callbacks run on its own nodes, which die with it.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  template <class T>
  static CallFunc* create(T* target, void (T::*method)()) {
    return create([target, method] { (target->*method)(); });
  }
  void update(float t) override;
  Action* clone() const override;

 private:
  std::function<void()> fn_;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  Action* clone() const override;
};

// Composition -------------------------------------------------------------------------
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<Action*> actions);
  static Sequence* create(const std::vector<Action*>& actions);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 private:
  static Sequence* createPair(Action* a, Action* b);
  Action* first_ = nullptr;   // retained
  Action* second_ = nullptr;  // retained
  float split_ = 0;
  int last_ = -1;
};

class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<Action*> actions);
  static Spawn* create(const std::vector<Action*>& actions);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 private:
  std::vector<Action*> actions_;  // retained
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(Action* action, unsigned int times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  bool isDone() const override;
  Action* clone() const override;

 private:
  Action* inner_ = nullptr;  // retained
  unsigned int times_ = 1;
  unsigned int total_ = 0;
  float nextDt_ = 0;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(Action* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  Action* clone() const override;
  Action* getInnerAction() const { return inner_; }

 private:
  Action* inner_ = nullptr;  // retained
};

// Easing -------------------------------------------------------------------------
// Back-out easing: overshoots the end a little, then settles.
class EaseBackOut : public ActionInterval {
 public:
  static EaseBackOut* create(Action* action);
  ~EaseBackOut() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 private:
  Action* inner_ = nullptr;  // retained
};

// Frame animation: shows pictures one after another on a sprite, `delay` seconds each,
// once. The sprite keeps the last picture.
class Animate : public ActionInterval {
 public:
  static Animate* create(const std::vector<std::string>& pictures, float delayPerFrame);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  std::vector<std::string> pictures_;
  float delay_ = 0;
  int shown_ = -1;
};

// Waves grid effect: the node's picture ripples over the grid while position, scale and
// hit area stay. Usually run inside RepeatForever.
class Waves : public ActionInterval {
 public:
  static Waves* create(float duration, Size gridSize, int waves, float amplitude, bool horizontal,
                       bool vertical);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  Size grid_;
  int waves_ = 3;
  float amplitude_ = 3;
  bool horizontal_ = true, vertical_ = false;
};

}  // namespace reef

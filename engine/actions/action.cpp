// SPDX-License-Identifier: MIT
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace reef {

namespace {
// Turns elapsed time into changes on a node. ActionInterval::step() converts seconds into progress
// t and calls update(t), which works from values captured in startWithTarget(), so an action must
// be started before it is updated. Sequence, Spawn, Repeat and EaseBackOut drive their children
// through update(), remapping t where needed, while RepeatForever calls its child's step(). These
// composites retain their children and release them in the destructor. A callback may stop an
// action in the middle of an update; stop() clears target_, which is how Sequence, Spawn, Repeat
// and RepeatForever notice.
constexpr float kTimeEpsilon = 1e-4f;

// Every create() ends here, so callers get an object they do not own. Whoever keeps one must
// retain it, as the composites below do.
template <class T>
T* adopt(T* a) {
  a->autorelease();
  return a;
}
}  // namespace

// --- base --------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

// Negative, infinite and NaN durations become 0, which makes the action finish on its first step
// and keeps the division in step() valid.
void ActionInterval::initDuration(float d) { duration_ = (std::isfinite(d) && d > 0) ? d : 0; }

// Resets the clock so the same object can run again; RepeatForever relies on this when it restarts
// a finished child.
void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
}

void ActionInterval::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  float t = 1;
  // The tolerance absorbs rounding in the summed frame times. With a duration of 2 and 1.99995
  // elapsed, t stays 1 and the next line lifts elapsed_ to 2, so isDone() agrees that the end was
  // reached. A zero duration also keeps t at 1.
  if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_) t = std::max(0.f, elapsed_ / duration_);
  if (t >= 1) elapsed_ = std::max(elapsed_, duration_);
  update(t);
}

void ActionInstant::step(float) {
  update(1);
  done_ = true;
}

// True even before the first step, so a runner must step an instant before testing this, as
// RepeatForever does.
bool ActionInstant::isDone() const { return true; }

// --- moves --------------------------------------------------------------------------------

MoveBy* MoveBy::create(float d, Vec2 delta) {
  auto* a = new MoveBy();
  a->initDuration(d);
  a->delta_ = delta;
  return adopt(a);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Add only our own change since the last step to where the node is now.
  Vec2 current = target_->getPosition();
  // Whatever others moved the node since our last write shifts our origin. With delta 10 from 0,
  // we write 5 at t = 0.5; if another move pushes the node to 8, start_ becomes 3 and we end at
  // 13, keeping both changes.
  start_ += current - previous_;
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}

Action* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

MoveTo* MoveTo::create(float d, Vec2 position) {
  auto* a = new MoveTo();
  a->initDuration(d);
  a->end_ = position;
  return adopt(a);
}

// The distance is measured anew at each start, so a repeated MoveTo heads for the same point.
// Pushes from other moves during the run still add to where it lands.
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  delta_ = end_ - target->getPosition();
}

// Passes end_ and not delta_, because delta_ depends on where the last target stood.
Action* MoveTo::clone() const { return MoveTo::create(duration_, end_); }

JumpBy* JumpBy::create(float d, Vec2 delta, float height, int jumps) {
  auto* a = new JumpBy();
  a->initDuration(d);
  a->delta_ = delta;
  a->height_ = height;
  a->jumps_ = std::max(1, jumps);
  return adopt(a);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
  if (!target_) return;
  // Position within the current hop, from 0 to 1. With 2 jumps and t = 0.25 it is 0.5, where 4 *
  // 0.5 * 0.5 = 1 gives the full height.
  float frac = std::fmod(t * jumps_, 1.0f);
  // Easing can push t past 1; this keeps a further hop from starting during the overshoot.
  if (t >= 1) frac = 0;
  float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  float x = delta_.x * t;
  Vec2 current = target_->getPosition();
  start_ += current - previous_;
  Vec2 p = start_ + Vec2(x, y);
  target_->setPosition(p);
  previous_ = p;
}

Action* JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }

// --- scales -------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
  auto* a = new ScaleTo();
  a->initDuration(d);
  a->endX_ = sx;
  a->endY_ = sy;
  return adopt(a);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

// Writes absolute values interpolated from the start, so scale changes made by others during the
// run are overwritten.
void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

Action* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float d, float s) {
  auto* a = new ScaleBy();
  a->initDuration(d);
  a->factor_ = s;
  return adopt(a);
}

void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
  if (!target_) return;
  // The factor is relative to the scale at start and applies equally to both axes: a factor of 3
  // gives k = 2 halfway.
  float k = 1 + (factor_ - 1) * t;
  target_->setScaleX(startX_ * k);
  target_->setScaleY(startY_ * k);
}

Action* ScaleBy::clone() const { return ScaleBy::create(duration_, factor_); }

// --- rotations ----------------------------------------------------------------------------

RotateTo* RotateTo::create(float d, float degrees) {
  auto* a = new RotateTo();
  a->initDuration(d);
  a->end_ = degrees;
  return adopt(a);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Drops whole turns but keeps the sign, so -370 becomes -10. From 350 to 10 the difference is
  // -340, corrected below to 20, and the node ends at 370, the same direction as 10 but not the
  // same number.
  start_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = end_ - start_;
  while (diff_ > 180) diff_ -= 360;
  while (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

Action* RotateTo::clone() const { return RotateTo::create(duration_, end_); }

RotateBy* RotateBy::create(float d, float degrees) {
  auto* a = new RotateBy();
  a->initDuration(d);
  a->delta_ = degrees;
  return adopt(a);
}

// Unlike RotateTo, nothing is reduced to one turn, so 720 degrees really spins twice.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

Action* RotateBy::clone() const { return RotateBy::create(duration_, delta_); }

// --- opacity --------------------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initDuration(d);
  a->to_ = opacity;
  return adopt(a);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  float o = from_ + (float(to_) - float(from_)) * t;
  // Clamping comes before the cast because an eased t can exceed 1: fading from 0 to 255 at t =
  // 1.1 gives about 280, which would wrap to a nearly transparent 24.
  target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(o), 0l, 255l)));
}

Action* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeOut* FadeOut::create(float d) {
  auto* a = new FadeOut();
  a->initDuration(d);
  a->to_ = 0;
  return adopt(a);
}
// Overridden so that the copy stays a FadeOut; FadeTo::clone() would return a plain FadeTo.
Action* FadeOut::clone() const { return FadeOut::create(duration_); }

FadeIn* FadeIn::create(float d) {
  auto* a = new FadeIn();
  a->initDuration(d);
  a->to_ = 255;
  return adopt(a);
}
Action* FadeIn::clone() const { return FadeIn::create(duration_); }

// --- instants --------------------------------------------------------------------------------

Show* Show::create() { return adopt(new Show()); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
Action* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return adopt(new Hide()); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}
Action* Hide::clone() const { return Hide::create(); }

Place* Place::create(Vec2 p) {
  auto* a = new Place();
  a->p_ = p;
  return adopt(a);
}
void Place::update(float) {
  if (target_) target_->setPosition(p_);
}
Action* Place::clone() const { return Place::create(p_); }

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return adopt(a);
}
void CallFunc::update(float) {
  if (!fn_) return;
  // The callback may stop this action or drop the last other reference to it, so the object is
  // held until the call returns.
  RefPtr<CallFunc> keep(this);
  // Calling a copy means that state the function captured by value and modifies is not carried
  // over to the next call.
  auto fn = fn_;
  fn();
}
Action* CallFunc::clone() const { return CallFunc::create(fn_); }

DelayTime* DelayTime::create(float d) {
  auto* a = new DelayTime();
  a->initDuration(d);
  return adopt(a);
}
Action* DelayTime::clone() const { return DelayTime::create(duration_); }

// --- composition --------------------------------------------------------------------------------

Sequence* Sequence::createPair(Action* a, Action* b) {
  auto* s = new Sequence();
  s->first_ = a;
  s->second_ = b;
  a->retain();
  b->retain();
  s->initDuration(a->getDuration() + b->getDuration());
  return adopt(s);
}

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
  return create(std::vector<Action*>(actions));
}

// Builds a left-nested chain of pairs: a, b, c becomes ((a, b), c). Null entries are dropped, and
// zero-length delays fill the pair when fewer than two actions remain.
Sequence* Sequence::create(const std::vector<Action*>& list) {
  std::vector<Action*> actions;
  for (Action* a : list)
    if (a) actions.push_back(a);
  if (actions.empty()) return createPair(DelayTime::create(0), DelayTime::create(0));
  if (actions.size() == 1) return createPair(actions[0], DelayTime::create(0));
  Sequence* s = createPair(actions[0], actions[1]);
  for (size_t i = 2; i < actions.size(); ++i) s = createPair(s, actions[i]);
  return s;
}

Sequence::~Sequence() {
  first_->release();
  second_->release();
}

// Children are not started here but when update() reaches them, so the second one captures the
// node's state as the first left it. A total duration of 0 gives split_ = 0, which sends update()
// straight to the second action.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  split_ = duration_ > 0 ? first_->getDuration() / duration_ : 0;
  last_ = -1;
}

// Stops just the child that is running; last_ is -1 when neither has been started.
void Sequence::stop() {
  if (last_ == 0) first_->stop();
  if (last_ == 1) second_->stop();
  last_ = -1;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  Node* target = target_;
  if (!target) return;
  RefPtr<Sequence> keep(this);
  int found;
  float local;
  if (t < split_) {
    found = 0;
    local = split_ > 0 ? t / split_ : 1;
  } else {
    found = 1;
    // Rescales the remaining share to 0..1: with split_ = 0.25, t = 0.5 gives 0.25 / 0.75, a
    // third. When the second action has no duration, split_ is 1 and the division is avoided.
    local = split_ >= 1 ? 1 : (t - split_) / (1 - split_);
  }
  if (found == 1) {
    if (last_ == -1) {
      // The first action never ran (it was skipped over): run it to its end now.
      first_->startWithTarget(target);
      first_->update(1);
      first_->stop();
    } else if (last_ == 0) {
      // The previous frame usually left the first action short of its end, so it is brought to
      // exactly 1 before the second one starts.
      first_->update(1);
      first_->stop();
    }
  } else if (last_ == 1) {
    // Going back to the start (a repeat): the second action restarts later.
    second_->update(0);
    second_->stop();
  }
  if (!target_) return;  // a callback stopped this sequence
  Action* a = found == 0 ? first_ : second_;
  // Under easing, t can stay at or above 1 for several frames, and without this test a closing
  // callback would fire on each of them.
  if (found == last_ && dynamic_cast<ActionInstant*>(a)) return;  // instants run once
  if (found != last_) a->startWithTarget(target);
  // Set before the update so that a callback stopping this sequence finds the right child to stop,
  // and so that the -1 written by stop() is not overwritten.
  last_ = found;
  a->update(std::clamp(local, 0.f, 1.f));
}

Action* Sequence::clone() const { return createPair(first_->clone(), second_->clone()); }

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
  return create(std::vector<Action*>(actions));
}

Spawn* Spawn::create(const std::vector<Action*>& list) {
  auto* s = new Spawn();
  // The longest action sets the length. With d = 2, an action of 0.5 gets a delay of 1.5 behind it
  // and so ends at t = 0.25. An empty list gives a zero-length action that does nothing.
  float d = 0;
  for (Action* a : list)
    if (a) d = std::max(d, a->getDuration());
  for (Action* a : list) {
    if (!a) continue;
    // Shorter actions are padded so that all of them end together.
    Action* padded = a->getDuration() < d ? static_cast<Action*>(Sequence::create(
                                                {a, DelayTime::create(d - a->getDuration())}))
                                          : a;
    padded->retain();
    s->actions_.push_back(padded);
  }
  s->initDuration(d);
  return adopt(s);
}

Spawn::~Spawn() {
  for (Action* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (Action* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (Action* a : actions_) a->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  RefPtr<Spawn> keep(this);
  for (Action* a : actions_) {
    // Tested before each child because an earlier child's callback may have stopped the whole
    // group.
    if (!target_) return;
    a->update(t);
  }
}

// The copied children already include their padding.
Action* Spawn::clone() const {
  std::vector<Action*> copies;
  for (Action* a : actions_) copies.push_back(a->clone());
  return Spawn::create(copies);
}

// The action must not be null. A count of 0 is treated as 1.
Repeat* Repeat::create(Action* action, unsigned int times) {
  auto* r = new Repeat();
  r->inner_ = action;
  action->retain();
  r->times_ = std::max(1u, times);
  r->initDuration(action->getDuration() * r->times_);
  return adopt(r);
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  total_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  Node* target = target_;
  if (!target) return;
  RefPtr<Repeat> keep(this);
  // Progress counted in cycles. With 3 repeats and t = 0.75 it is 2.25: two cycles must be
  // complete and the third gets 0.25. The clamp keeps an eased t from going beyond the last cycle.
  float local = std::clamp(t, 0.f, 1.f) * times_;
  unsigned int done = std::min(times_, static_cast<unsigned int>(std::floor(local)));
  // Completes every cycle passed since the last update, even several in one long frame, so that
  // callbacks inside them are not skipped.
  while (total_ < done) {
    inner_->update(1);
    inner_->stop();
    ++total_;
    if (!target_) return;
    // No restart after the last cycle, which leaves the node in its final state.
    if (total_ < times_) inner_->startWithTarget(target);
  }
  if (total_ < times_) inner_->update(local - float(total_));
}

bool Repeat::isDone() const { return ActionInterval::isDone(); }

Action* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

RepeatForever* RepeatForever::create(Action* action) {
  auto* r = new RepeatForever();
  r->inner_ = action;
  action->retain();
  return adopt(r);
}

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  Node* target = target_;
  if (!target) return;
  RefPtr<RepeatForever> keep(this);
  inner_->step(dt);
  // A callback in the step may have stopped this action; target_ is then null and the child must
  // not be restarted.
  if (target_ && inner_->isDone()) {
    auto* interval = dynamic_cast<ActionInterval*>(inner_);
    // Time past the end of the cycle goes into the next one, so the loop does not drift. A backlog
    // longer than a cycle stays in the child's elapsed time and is worked off over later steps.
    float leftover = interval ? interval->getElapsed() - interval->getDuration() : 0;
    inner_->stop();
    inner_->startWithTarget(target);
    if (leftover > kTimeEpsilon) inner_->step(leftover);
  }
}

Action* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }

// --- easing ---------------------------------------------------------------------------------

EaseBackOut* EaseBackOut::create(Action* action) {
  auto* e = new EaseBackOut();
  e->inner_ = action;
  action->retain();
  e->initDuration(action->getDuration());
  return adopt(e);
}

EaseBackOut::~EaseBackOut() { inner_->release(); }

void EaseBackOut::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseBackOut::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void EaseBackOut::update(float t) {
  const float overshoot = 1.70158f;
  float u = t - 1;
  // Gives 0 at t = 0 and 1 at t = 1 but about 1.09 at t = 0.5, so children must cope with progress
  // above 1.
  inner_->update(u * u * ((overshoot + 1) * u + overshoot) + 1);
}

Action* EaseBackOut::clone() const { return EaseBackOut::create(inner_->clone()); }

// --- frame animation ----------------------------------------------------------------------------

Animate* Animate::create(const std::vector<std::string>& pictures, float delayPerFrame) {
  auto* a = new Animate();
  a->pictures_ = pictures;
  a->delay_ = std::max(0.f, delayPerFrame);
  a->initDuration(a->delay_ * float(pictures.size()));
  return adopt(a);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  shown_ = -1;
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || pictures_.empty()) return;
  int n = int(pictures_.size());
  // With 4 pictures, t = 0.5 selects index 2, while t = 1 gives 4 and is clamped to 3.
  int i = std::clamp(int(t * n), 0, n - 1);
  // The texture is set just when the index changes; the -1 from startWithTarget() makes the first
  // update set one.
  if (i != shown_) {
    shown_ = i;
    sprite->setTexture(pictures_[size_t(i)]);
  }
}

Action* Animate::clone() const { return Animate::create(pictures_, delay_); }

// --- waves ------------------------------------------------------------------------------------

Waves* Waves::create(float d, Size grid, int waves, float amplitude, bool horizontal,
                     bool vertical) {
  auto* w = new Waves();
  w->initDuration(d);
  w->grid_ = grid;
  w->waves_ = waves;
  w->amplitude_ = amplitude;
  w->horizontal_ = horizontal;
  w->vertical_ = vertical;
  return adopt(w);
}

// Copies the settings to the node's grid once per start, after which update() changes just the
// time. Grid sizes are truncated and kept at 1 or more, so 0.5 becomes 1.
void Waves::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  WavesGrid& g = target->enableWavesGrid();
  g.gridX = std::max(1, int(grid_.width));
  g.gridY = std::max(1, int(grid_.height));
  g.waves = waves_;
  g.amplitude = amplitude_;
  g.horizontal = horizontal_;
  g.vertical = vertical_;
  g.time = 0;
}

void Waves::update(float t) {
  if (!target_) return;
  // The grid is looked up on each update, and the update is skipped if the node has none.
  if (WavesGrid* g = target_->wavesGrid()) g->time = t;
}

Action* Waves::clone() const {
  return Waves::create(duration_, grid_, waves_, amplitude_, horizontal_, vertical_);
}

}  // namespace reef

// SPDX-License-Identifier: MIT
#include "tests/soak/monkey.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/surface.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "hosts/common/game_host.h"
#include "widgets/ve_scroll_view.h"

namespace soak {
namespace {

// planOnScreen turns each value into the Monkey's own Gesture; a new one needs a case there, or it
// falls back to a tap.
enum class G { Tap, Drag, Scroll, Hold };

// What the monkey likes to touch on each screen: sprites by picture-name prefix, with a
// weight and a gesture. Entries marked as tools must each be touched on a visited screen.
struct Pref {
  // Compared with the start of the texture's name, so one entry can cover a family: "icon_" also
  // matches "icon_crown_" pictures.
  const char* prefix;
  // Counts only relative to the other choices that are possible at that moment; the weights need
  // not add up to anything.
  double weight;
  G gesture;
  bool tool;
};

// Added to the choices of each activity screen. "music_" covers both the on and the off picture,
// while the sound button's two pictures share no prefix and need an entry each.
const Pref kSettings[] = {
    {"setting.png", 1.2, G::Tap, true}, {"volume.png", 0.5, G::Tap, true},
    {"mute.png", 0.5, G::Tap, false},   {"music_", 0.5, G::Tap, true},
    {"share.png", 0.8, G::Tap, true},   {"level.png", 0.15, G::Tap, true},
};

// Matched by the scene's content name. The back and anywhere weights are on the same scale as
// those in prefs.
struct ScreenPlan {
  const char* screen;
  std::vector<Pref> prefs;
  double back;      // weight of a Back press
  double anywhere;  // weight of a tap or drag at a random point
  bool activity;    // has the settings panel; left after a while
};

const std::vector<ScreenPlan>& plans() {
  // Built once and kept for the whole run, so pointers to plans and their entries stay valid. A
  // prefix may stand twice with different gestures, as "dress_Button_" does; the scrolling entry
  // is no tool, so only the tap counts as touching it.
  static const std::vector<ScreenPlan> p = {
      {"SplashScreen", {}, 0.5, 1, false},
      {"Main_screen",
       {{"play.png", 10, G::Tap, true},
        {"More.png", 0.8, G::Tap, true},
        {"title.png", 1.5, G::Tap, true},
        {"character_", 0.3, G::Drag, false}},
       0.6,
       0.6,
       false},
      {"Level_screen",
       {{"thumb_1.png", 4, G::Tap, true},
        {"thumb_2.png", 4, G::Tap, true},
        {"thumb_3.png", 4, G::Tap, true},
        {"home.png", 0.8, G::Tap, true},
        {"grass_", 0.3, G::Tap, false},
        {"name_", 0.2, G::Hold, false}},
       0.5,
       0.8,
       false},
      {"spa",
       {{"soap.png", 3, G::Drag, true},
        {"shower_", 2, G::Drag, true},
        {"towel.png", 2, G::Drag, true},
        {"mask_p_1.png", 1.5, G::Drag, true},
        {"spa_brush_1.png", 2, G::Drag, true},
        {"mask_p_2.png", 2, G::Drag, true},
        {"spa_brush_2.png", 3, G::Drag, true},
        {"puker_", 2, G::Drag, true},
        {"pimple_remover.png", 2, G::Drag, true},
        {"cucumber_", 2.5, G::Drag, true},
        {"steamer.png", 2, G::Drag, true},
        {"next.png", 5, G::Tap, true},
        {"prev.png", 1, G::Tap, true},
        {"spa_character.png", 0.3, G::Hold, false}},
       0.15,
       0.8,
       true},
      {"MakeOver",
       {{"m_btn_", 4, G::Tap, true},
        {"icon_m_eye_", 1.5, G::Tap, true},
        {"icon_m_hair_", 1.5, G::Tap, true},
        {"icon_m_lips_", 1.5, G::Tap, true},
        {"icon_m_eyeless_", 1.5, G::Tap, true},
        {"icon_m_eyeshadow_", 1.5, G::Tap, true},
        {"icon_makeup_bluser_", 1.5, G::Tap, true},
        {"icon_", 1, G::Scroll, false},
        {"m_lips_", 2, G::Drag, true},
        {"icon_eyeshadow_Brush.png", 3, G::Drag, true},
        {"blusher_brush.png", 3, G::Drag, true}},
       0.15,
       0.6,
       true},
      {"DressUp",
       {{"dress_Button_", 4, G::Tap, true},
        {"dress_Button_", 1.5, G::Scroll, false},
        {"icon_crown_", 1.5, G::Tap, true},
        {"icon_dress_", 1.5, G::Tap, true},
        {"icon_tail_", 1.5, G::Tap, true},
        {"icon_earring_", 1.5, G::Tap, true},
        {"icon_d_hair_", 2.5, G::Tap, true},
        {"icon_necklace_", 2.5, G::Tap, true},
        {"icon_", 1.2, G::Scroll, false}},
       0.15,
       0.6,
       true},
  };
  return p;
}

// Null for a screen without a plan; planOnScreen then falls back to Back presses and random
// points.
const ScreenPlan* planFor(const std::string& screen) {
  for (const auto& p : plans())
    if (screen == p.screen) return &p;
  return nullptr;
}

// rfind from position 0 can match only at the very start, so the rest of the string is not
// searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

Monkey::Monkey(uint64_t seed, host::GameHost& game, reef::Surface& surface)
    : rng_(seed ^ 0x9e3779b97f4a7c15ull), game_(game), surface_(surface) {}

// Events are stored as they come, not sorted; step() picks out the due ones. busyUntil_ only
// grows, to the frame after the latest event: one set for frame 120 holds back the next plan until
// 121.
void Monkey::schedule(long frame, Kind kind, int id, reef::Vec2 view) {
  events_.push_back({frame, kind, id, view});
  busyUntil_ = std::max(busyUntil_, frame + 1);
}

// Events carry surface coordinates, the ones the host calls take, so each world point passes
// through here when it is planned, not when it is played.
reef::Vec2 Monkey::toView(reef::Vec2 world) const {
  const reef::Director& d = reef::Director::instance();
  return d.frameToSurface(d.convertToUI(world));
}

// The middle of the window: from 25 to 75 percent of its width and 30 to 75 percent of its height.
// In a window 768 wide, x runs from 192 to 576.
reef::Vec2 Monkey::faceArea() {
  reef::Size w = reef::Director::instance().getWinSize();
  return {float(w.width * (0.25 + 0.5 * uniform())), float(w.height * (0.3 + 0.45 * uniform()))};
}

reef::Vec2 Monkey::anywhere() {
  reef::Size w = reef::Director::instance().getWinSize();
  return {float(w.width * uniform()), float(w.height * uniform())};
}

// Gives the lowest id not in use: with 0 and 2 reserved it returns 1. The id is reserved at
// planning, before the finger lands, so overlapping gestures cannot share one; run() frees it at
// the lift or cancel.
int Monkey::freeId() {
  for (int id = 0;; ++id)
    if (!reserved_.count(id)) {
      reserved_.insert(id);
      return id;
    }
}

// Walks the tree depth first. An invisible node ends its branch, since its children are not shown
// either.
void Monkey::collect(const reef::Node* node, std::vector<Target>& out) const {
  if (!node->isVisible()) return;
  if (auto* sprite = dynamic_cast<const reef::Sprite*>(node)) {
    // The picture's name is what the plans match on, so a sprite without a named texture cannot be
    // a target.
    if (reef::Texture* t = sprite->getTexture(); t && !t->name().empty()) {
      reef::Size cs = node->getContentSize();
      reef::Vec2 c = node->convertToWorldSpace({cs.width / 2, cs.height / 2});
      reef::Size win = reef::Director::instance().getWinSize();
      // Only the centre counts, as that is the point to be touched: a sprite half off the screen
      // with its centre outside is left out. For a list, the bounding box is in its parent's
      // coordinates, so the parent's transform takes it to the world before the comparison.
      bool inside = c.x >= 0 && c.y >= 0 && c.x < win.width && c.y < win.height;
      // A cell of an item list counts only while it shows inside the list's window.
      for (const reef::Node* a = node->getParent(); inside && a; a = a->getParent())
        if (auto* list = dynamic_cast<const VEScrollView*>(a); list && list->getParent())
          inside = list->getParent()
                       ->nodeToWorldTransform()
                       .applyRect(list->boundingBox())
                       .containsPoint(c);
      if (inside) out.push_back({t->name(), c});
    }
  }
  // Children are visited even when this node was left out, since they may lie elsewhere.
  for (const reef::Node* child : node->getChildren()) collect(child, out);
}

std::vector<Monkey::Target> Monkey::targets() const {
  std::vector<Target> out;
  if (reef::Scene* s = reef::Director::instance().getRunningScene()) collect(s, out);
  return out;
}

// Chooses at random among all matches, so two calls may give different sprites. The result points
// into ts, which must outlive it, and is null when nothing matches.
const Monkey::Target* Monkey::pick(const std::vector<Target>& ts, const std::string& prefix) {
  std::vector<const Target*> hits;
  for (const auto& t : ts)
    if (startsWith(t.picture, prefix.c_str())) hits.push_back(&t);
  if (hits.empty()) return nullptr;
  return hits[between(0, int(hits.size()) - 1)];
}

// The lift may fall on the same frame as the landing. It still runs second, because step() keeps
// events of one frame in the order they were planned.
void Monkey::tapWorld(long at, reef::Vec2 world, int id) {
  reef::Vec2 v = toView(world);
  schedule(at, Kind::Down, id, v);
  schedule(at + between(0, 2), Kind::Up, id, v);
}

// Starting at frame 100 with 15 frames, the finger lands at 100, moves on 101 to 115 and lifts at
// 116.
void Monkey::dragWorld(long at, reef::Vec2 from, reef::Vec2 to, int frames, int id) {
  schedule(at, Kind::Down, id, toView(from));
  for (int i = 1; i <= frames; ++i) {
    float f = float(i) / float(frames);
    // A child's finger wobbles a little around the straight line.
    reef::Vec2 p = from + (to - from) * f +
                   reef::Vec2(float(between(-4, 4)), float(between(-4, 4)));
    schedule(at + i, Kind::Move, id, toView(p));
  }
  // About one stroke in twenty is cancelled instead of lifted. It ends exactly at the goal,
  // without the wobble.
  schedule(at + frames + 1, uniform() < 0.05 ? Kind::Cancel : Kind::Up, id, toView(to));
}

void Monkey::gesture(Gesture g, reef::Vec2 world, const std::string& picture) {
  // Starts on the next step, as for the other planned gestures.
  long at = frame_ + 1;
  int id = freeId();
  switch (g) {
    case Gesture::Tap:
      tapWorld(at, world + reef::Vec2(float(between(-3, 3)), float(between(-3, 3))), id);
      break;
    case Gesture::DragToFace:
      // Four drags in five go to the middle of the window, where a tool can do its work; the rest
      // end at any point.
      dragWorld(at, world, uniform() < 0.8 ? faceArea() : anywhere(), between(15, 100), id);
      break;
    case Gesture::Scroll: {
      // Direction and axis are both drawn at random, so a list that runs either way gets scrolled
      // in both directions.
      float d = float(between(60, 260)) * (uniform() < 0.5 ? -1.f : 1.f);
      reef::Vec2 to = world + (uniform() < 0.5 ? reef::Vec2(0, d) : reef::Vec2(d, 0));
      dragWorld(at, world, to, between(4, 30), id);
      break;
    }
    case Gesture::Hold:
      schedule(at, Kind::Down, id, toView(world));
      // Held for 60 to 240 frames, one to four seconds at the 60 frames a second planOnScreen
      // reckons with.
      schedule(at + between(60, 240), Kind::Up, id, toView(world));
      break;
  }
  (void)picture;
}

void Monkey::planFault() {
  // The limits below are running sums: 25 percent background, 20 a lost context, 35 several
  // fingers, 10 lost finger-ups and 10 a stranded finger. A draw of 0.5 gives several fingers.
  double r = uniform();
  long at = frame_ + 1;
  if (r < 0.25) {
    // Background for a while, sometimes losing the drawing context meanwhile, as a phone does.
    ++backgrounds_;
    schedule(at, Kind::Background);
    long back = at + between(1, 90);
    if (uniform() < 0.4) {
      ++contextLosses_;
      schedule(back, Kind::LoseContext);
    }
    // One frame after a possible context loss, so the context is replaced while the game is still
    // paused: with back at 130, the loss runs at 130 and the return at 131.
    schedule(back + 1, Kind::Foreground);
  } else if (r < 0.45) {
    ++contextLosses_;
    schedule(at, Kind::LoseContext);
  } else if (r < 0.8) {
    // Several fingers at once, landing and lifting at their own times.
    ++multiTouches_;
    int n = between(2, 4);
    auto ts = targets();
    for (int k = 0; k < n; ++k) {
      int id = freeId();
      reef::Vec2 from = !ts.empty() && uniform() < 0.7 ? ts[between(0, int(ts.size()) - 1)].world
                                                       : anywhere();
      // Starts are spread over seven frames and lengths differ, so the fingers' strokes overlap
      // unevenly.
      dragWorld(at + between(0, 6), from, uniform() < 0.5 ? faceArea() : anywhere(), between(2, 60),
                id);
    }
  } else if (r < 0.9) {
    planLostFingerUps(at);
  } else {
    // A finger that stays down far longer than any gesture, then lifts or is cancelled.
    ++strandedFingers_;
    int id = freeId();
    reef::Vec2 v = toView(anywhere());
    // Pushed directly, not through schedule(), which would hold planning back until the lift, up
    // to 1500 frames away. This way other gestures go on while the finger is down.
    events_.push_back({at, Kind::Down, id, v});
    events_.push_back({at + between(180, 1500), uniform() < 0.5 ? Kind::Up : Kind::Cancel, id, v});
    busyUntil_ = std::max(busyUntil_, at + 1);
  }
}

// Up to ten fingers land, mostly on the settings gear, and each lands again later
// without having lifted, as when a host loses its finger-ups; then all lift.
void Monkey::planLostFingerUps(long at) {
  auto ts = targets();
  // Null when no gear is on screen; otherwise it points into ts, so the list must stay untouched
  // below.
  const Target* gear = pick(ts, "setting.png");
  int n = between(1, 10);
  long again = at + between(2, 120);
  long lift = again + between(1, 60);
  for (int k = 0; k < n; ++k) {
    int id = freeId();
    ++lostFingerUps_;
    reef::Vec2 where = gear && uniform() < 0.7 ? gear->world
                       : !ts.empty()           ? ts[between(0, int(ts.size()) - 1)].world
                                               : anywhere();
    reef::Vec2 v = toView(where);
    schedule(at + between(0, 3), Kind::Down, id, v);
    // The same id lands a second time, half the time at another point, as a host does that never
    // reported the first lift.
    schedule(again + between(0, 3), Kind::Down, id, uniform() < 0.5 ? v : toView(anywhere()));
    schedule(lift + between(0, 3), Kind::Up, id, v);
  }
}

// With no finger down, no menu of the running screen may still hold one.
void Monkey::checkMenusAnswer() {
  reef::Director& d = reef::Director::instance();
  // Both the monkey's own set and the director's count must be empty; while either still has a
  // finger, a menu may rightly hold one.
  if (!down_.empty() || d.activeTouchCount() != 0 || !d.getRunningScene()) return;
  std::vector<const reef::Node*> stack{d.getRunningScene()};
  while (!stack.empty()) {
    const reef::Node* n = stack.back();
    stack.pop_back();
    if (auto* m = dynamic_cast<const reef::Menu*>(n); m && m->isHoldingTouch()) {
      // Counts frames, not menus: the search stops at the first one still holding a touch.
      ++deadMenuFrames_;
      return;
    }
    for (const reef::Node* c : n->getChildren()) stack.push_back(c);
  }
}

void Monkey::planOnScreen(const std::string& screen) {
  const ScreenPlan* sp = planFor(screen);
  auto ts = targets();
  double onScreen = double(frame_ - screenSince_) / 60.0;
  // After 8 to 38 seconds on an activity the weights shift toward the ways out, so the run does
  // not stay on one screen.
  bool leaving = sp && sp->activity && onScreen > leaveAfter_;

  struct Choice {
    double weight;
    const Pref* pref;  // null: back or anywhere
    int special;       // 0 pref, 1 back, 2 anywhere
  };
  std::vector<Choice> choices;
  std::vector<Pref> extra;
  if (sp) {
    for (const auto& p : sp->prefs) choices.push_back({p.weight, &p, 0});
    if (sp->activity)
      for (const auto& p : kSettings) {
        double w = p.weight;
        // Heading back: open the panel and take its level button, or press Back.
        if (leaving && startsWith(p.prefix, "level.png")) w = 30;
        if (leaving && startsWith(p.prefix, "setting.png")) w = 6;
        choices.push_back({w, &p, 0});
      }
    // Back rises from a fraction to 20, next to 30 for the level button and 6 for the gear that
    // uncovers it.
    choices.push_back({leaving ? 20 : sp->back, nullptr, 1});
    choices.push_back({sp->anywhere, nullptr, 2});
  } else {
    // On a screen without a plan, one choice in four is Back and the rest are random points.
    choices.push_back({1, nullptr, 1});
    choices.push_back({3, nullptr, 2});
  }
  // Only what is on screen can be touched.
  std::vector<Choice> live;
  for (const auto& c : choices)
    if (c.special || pick(ts, c.pref->prefix)) live.push_back(c);
  double total = 0;
  for (const auto& c : live) total += c.weight;
  double r = uniform() * total;
  // Back and anywhere need no target, so live is not empty here. The last entry stands in if
  // rounding leaves r just past the final weight.
  const Choice* chosen = &live.back();
  for (const auto& c : live) {
    // With weights 4, 1 and 3 and a draw of 4.5, the first is passed, leaving 0.5, which is below
    // 1, so the second is taken.
    if (r < c.weight) {
      chosen = &c;
      break;
    }
    r -= c.weight;
  }
  ++gesturesOnScreen_[screen];
  if (chosen->special == 1) {
    ++backs_;
    schedule(frame_ + 1, Kind::Back);
    // Back pressed twice quickly while leaving.
    if (uniform() < 0.3) schedule(frame_ + 1 + between(0, 8), Kind::Back), ++backs_;
    return;
  }
  if (chosen->special == 2) {
    Gesture g = uniform() < 0.6 ? Gesture::Tap : Gesture::DragToFace;
    gesture(g, anywhere(), "");
    return;
  }
  // Cannot be null: the entry stayed in live because the same list had a match. The sprite may be
  // another than the one found then.
  const Target* t = pick(ts, chosen->pref->prefix);
  // Counted when the gesture is planned, under the prefix and not the full picture name, which is
  // how untouchedTools looks it up.
  if (chosen->pref->tool) ++toolTouches_[screen][chosen->pref->prefix];
  Gesture g = Gesture::Tap;
  switch (chosen->pref->gesture) {
    case G::Tap: g = Gesture::Tap; break;
    case G::Drag: g = Gesture::DragToFace; break;
    case G::Scroll: g = Gesture::Scroll; break;
    case G::Hold: g = Gesture::Hold; break;
  }
  gesture(g, t->world, t->picture);
}

void Monkey::plan() {
  // About six plans in a hundred are faults; the rest suit the current screen.
  if (uniform() < 0.06) {
    planFault();
  } else {
    planOnScreen(screen_);
  }
  // A pause between gestures, as a child looks at what happened.
  busyUntil_ += between(2, 45);
}

void Monkey::run(const Event& e) {
  switch (e.kind) {
    case Kind::Down:
      // A finger that lands twice is held once in the set, but the game is told of both landings.
      down_.insert(e.id);
      game_.touchesBegan({e.id}, {e.view});
      break;
    case Kind::Move:
      // The game hears of moves only for fingers that are down.
      if (down_.count(e.id)) game_.touchesMoved({e.id}, {e.view});
      break;
    case Kind::Up:
    case Kind::Cancel:
      if (down_.count(e.id)) {
        if (e.kind == Kind::Up) {
          game_.touchesEnded({e.id}, {e.view});
        } else {
          ++cancels_;
          game_.touchesCancelled({e.id}, {e.view});
        }
      }
      down_.erase(e.id);
      // The id is freed even when the finger was not down; otherwise it would stay taken and
      // freeId() would climb past it.
      reserved_.erase(e.id);
      break;
    case Kind::Back: game_.back(); break;
    case Kind::Background:
      game_.pause();
      // step() reads this so as not to start a mid-stroke fault while the game is paused.
      background_ = true;
      break;
    case Kind::Foreground:
      game_.resume();
      background_ = false;
      break;
    case Kind::LoseContext:
      // As the hosts do: the game lets go of the old context while it still works, then
      // the context is replaced.
      game_.contextLost(true);
      surface_.recreateContext();
      // The new context must be current before the game is told to rebuild, since its GL calls go
      // to the current one.
      surface_.makeCurrent();
      game_.contextRestored(surface_.width(), surface_.height());
      break;
  }
}

// One call is one frame: note the screen, plan if idle, play what is due, check the menus, then
// advance the clock. Planning comes first, so an event set for the present frame still runs in
// this call.
void Monkey::step() {
  reef::Scene* s = reef::Director::instance().getRunningScene();
  std::string now = s ? s->contentName() : "";
  // A change of screen restarts the clock and draws a new stay of 8 to 38 seconds.
  if (now != screen_) {
    screen_ = now;
    screenSince_ = frame_;
    leaveAfter_ = 8 + 30 * uniform();
  }
  if (!screen_.empty()) ++framesOnScreen_[screen_];
  if (frame_ >= busyUntil_) {
    plan();
  } else if (!down_.empty() && !background_ && uniform() < 1.0 / 1500) {
    // A fault in the middle of a stroke: the context goes, or the game leaves for a moment.
    if (uniform() < 0.6) {
      ++contextLosses_;
      // Pushed for the present frame, so it runs below in this same step, and without schedule(),
      // so the stroke under way keeps its timing.
      events_.push_back({frame_, Kind::LoseContext, 0, {}});
    } else {
      ++backgrounds_;
      events_.push_back({frame_, Kind::Background, 0, {}});
      events_.push_back({frame_ + between(1, 3), Kind::Foreground, 0, {}});
    }
  }
  // Due events, in the order they were planned.
  std::vector<Event> due;
  // Future events go to the front and due ones to the back, each group keeping its order.
  auto it = std::stable_partition(events_.begin(), events_.end(),
                                  [&](const Event& e) { return e.frame > frame_; });
  due.assign(it, events_.end());
  events_.erase(it, events_.end());
  // Must be stable: a tap that lands and lifts on one frame would otherwise reach the game lift
  // first.
  std::stable_sort(due.begin(), due.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  for (const auto& e : due) run(e);
  // Runs after the events, so a finger lifted in this step no longer excuses a menu that holds it.
  checkMenusAnswer();
  ++frame_;
}

void Monkey::finish() {
  // Calls the game directly, because run() would erase from down_ while this loop walks it.
  for (int id : down_) game_.touchesEnded({id}, {reef::Vec2(1, 1)});
  down_.clear();
  reserved_.clear();
  events_.clear();
  // The planned return from the background may have just been dropped with the other events, so
  // the game is resumed here.
  game_.resume();
  background_ = false;
}

std::vector<std::string> Monkey::untouchedTools() const {
  std::vector<std::string> out;
  for (const auto& p : plans()) {
    // Tools on a screen the run did not reach are not reported as missed.
    if (!framesOnScreen_.count(p.screen)) continue;
    auto found = toolTouches_.find(p.screen);
    auto touched = [&](const char* prefix) {
      return found != toolTouches_.end() && found->second.count(prefix);
    };
    for (const auto& pref : p.prefs)
      if (pref.tool && !touched(pref.prefix))
        out.push_back(std::string(p.screen) + " " + pref.prefix);
    // The panel's buttons are tallied for each activity apart: touching "volume.png" in the spa
    // does not cover it in DressUp.
    if (p.activity)
      for (const auto& pref : kSettings)
        if (pref.tool && !touched(pref.prefix))
          out.push_back(std::string(p.screen) + " " + pref.prefix);
  }
  return out;
}

void Monkey::report(std::FILE* out) const {
  std::fprintf(out,
               "faults: %ld Back presses, %ld trips to the background, %ld lost contexts, "
               "%ld multi-finger gestures, %ld stranded fingers, %ld cancelled touches, "
               "%ld lost finger-ups\n",
               backs_, backgrounds_, contextLosses_, multiTouches_, strandedFingers_, cancels_,
               lostFingerUps_);
  for (const auto& [screen, frames] : framesOnScreen_) {
    // Faults are not among these gestures, and a screen seen without any has no entry, hence the 0
    // below.
    auto g = gesturesOnScreen_.find(screen);
    std::fprintf(out, "  %-13s %7ld frames, %5ld gestures;", screen.c_str(), frames,
                 g == gesturesOnScreen_.end() ? 0L : g->second);
    if (auto t = toolTouches_.find(screen); t != toolTouches_.end())
      for (const auto& [prefix, n] : t->second) std::fprintf(out, " %s %ld", prefix.c_str(), n);
    std::fprintf(out, "\n");
  }
}

}  // namespace soak

// SPDX-License-Identifier: MIT
// Scene graph, scheduler, actions and input of the engine, without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"

using namespace reef;

namespace {

// Steps the engine by hand at 60 frames a second and compares node state, logs and recorded events
// after a chosen number of frames. Each test gets a freshly reset Director with an empty running
// scene; frames() advances time, node() adds nodes to that scene and view() turns design points
// into the coordinates in which touches arrive. The Director is one shared object, so what a test
// changes in it lasts until the next reset. Touch tests add recorder() layers, which write what
// they receive into a list in order of delivery.
class Core : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that it can't undo the sizes set after it, and one frame is run so
    // that the scene is in place when a test begins.
    Director::instance().reset();
    Director::instance().setFrameSize(768, 1024);
    Director::instance().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    setLogSink([this](const std::string& l) { logs.push_back(l); });
    scene = Scene::create();
    Director::instance().runWithScene(scene);
    frames(1);
  }
  void TearDown() override {
    // The Director is reset before the sink is dropped, so lines logged while scenes are torn down
    // still reach logs. Afterwards no line can reach this fixture, whose address the sink held.
    Director::instance().reset();
    setLogSink({});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().mainLoop(1.0f / 60);
  }
  Node* node(Vec2 p = {}) {
    Node* n = Node::create();
    n->setPosition(p);
    scene->addChild(n);
    return n;
  }
  // Frame and design size are equal in most tests, so just y turns over: design (100, 924) becomes
  // view (100, 100).
  static Vec2 view(Vec2 design) { return Director::instance().convertToUI(design); }
  Scene* scene = nullptr;
  std::vector<std::string> logs;
};

void expectNear(Vec2 a, Vec2 b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(Core, ActionsReachTheirEndStatesOnTime) {
  struct Case {
    const char* name;
    std::function<Action*()> make;
    // Duration times 60: half a second is 30. An action without duration, run by itself, still
    // takes one frame.
    int frames;  // frames until done
    std::function<void(Node*)> check;
  };
  std::vector<Case> cases = {
      {"move-to",
       [] {
         return MoveTo::create(0.5f, {100, 50});
       },
       30,
       [](Node* n) {
         expectNear(n->getPosition(), {100, 50});
       }},
      {"move-by",
       [] {
         return MoveBy::create(0.25f, {-10, 20});
       },
       15,
       [](Node* n) {
         expectNear(n->getPosition(), {-10, 20});
       }},
      {"jump-by lands",
       [] {
         return JumpBy::create(1, {30, 0}, 20, 2);
       },
       60,
       [](Node* n) {
         expectNear(n->getPosition(), {30, 0});
       }},
      {"scale-to per axis", [] { return ScaleTo::create(0.2f, 2, 0.5f); }, 12,
       [](Node* n) {
         EXPECT_FLOAT_EQ(n->getScaleX(), 2);
         EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
       }},
      {"rotate-to the short way", [] { return RotateTo::create(1, -2); }, 60,
       [](Node* n) { EXPECT_NEAR(n->getRotation(), -2, 1e-3); }},
      {"rotate-by", [] { return RotateBy::create(0.6f, 8); }, 36,
       [](Node* n) { EXPECT_NEAR(n->getRotation(), 8, 1e-3); }},
      {"fade-out", [] { return FadeOut::create(1); }, 60,
       [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"hide", [] { return Hide::create(); }, 1, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"zero-duration scale", [] { return ScaleTo::create(0, 0); }, 1,
       [](Node* n) { EXPECT_EQ(n->getScaleX(), 0); }},
      {"sequence",
       [] {
         return Sequence::create(
             {DelayTime::create(0.5f), MoveTo::create(0.5f, {10, 10}), Hide::create()});
       },
       60,
       [](Node* n) {
         expectNear(n->getPosition(), {10, 10});
         EXPECT_FALSE(n->isVisible());
       }},
      {"spawn",
       [] {
         return Spawn::create({ScaleTo::create(0.1f, 3), MoveTo::create(0.1f, {-5, 5})});
       },
       6,
       [](Node* n) {
         EXPECT_FLOAT_EQ(n->getScale(), 3);
         expectNear(n->getPosition(), {-5, 5});
       }},
      {"repeat of hops",
       [] {
         // Two hops of 28 done twice give 112 along x, in four times 0.2 s or 48 frames. A hop
         // lands at the height it left, whether it goes up or down.
         return Repeat::create(Sequence::create({JumpBy::create(0.2f, {28, 0}, 25, 1),
                                                 JumpBy::create(0.2f, {28, 0}, -25, 1)}),
                               2);
       },
       48,
       [](Node* n) {
         expectNear(n->getPosition(), {112, 0});
       }},
      {"back-out ends on target",
       [] {
         return EaseBackOut::create(MoveTo::create(1, {0, 100}));
       },
       60,
       [](Node* n) {
         expectNear(n->getPosition(), {0, 100});
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = node();
    n->runAction(c.make());
    // Stopping one frame short shows that the action isn't early, and the next frame that it isn't
    // late. Steps of a rounded 1/60 need not add up to exactly the duration, so an action has to
    // allow for that small error to finish on time.
    frames(c.frames - 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "still running";
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "done on its last frame";
    c.check(n);
  }
}

TEST_F(Core, EasingAndHopsPassThroughTheirShapes) {
  Node* a = node();
  a->runAction(EaseBackOut::create(MoveTo::create(1, {0, 100})));
  Node* b = node();
  b->runAction(JumpBy::create(1, {0, 0}, 20, 1));
  float overshoot = 0, peak = 0;
  // The shape shows between start and end, so each frame is sampled. The single hop peaks halfway,
  // at frame 30.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    overshoot = std::max(overshoot, a->getPositionY());
    peak = std::max(peak, b->getPositionY());
  }
  EXPECT_GT(overshoot, 105);  // back-out goes past the end, then settles
  EXPECT_NEAR(peak, 20, 0.5f);
  EXPECT_NEAR(b->getPositionY(), 0, 1e-3);
}

TEST_F(Core, ConcurrentMovesCompose) {
  Node* n = node({-300, 20});
  // Both actions move the same node, so each has to add its own share to the position; if they set
  // it outright, the last one stepped would wipe out the other. After 15 frames the move alone has
  // covered a quarter of its 529 units and is at about x -168.
  n->runAction(MoveTo::create(1, {229, 20}));
  n->runAction(JumpBy::create(1, {0, 0}, 10, 10));
  frames(15);  // a quarter: the hop is at the top of its third arc... somewhere above the line
  EXPECT_GT(n->getPositionX(), -300);
  frames(45);
  expectNear(n->getPosition(), {229, 20});
}

TEST_F(Core, RepeatForeverCarriesOnAndCallbacksRunOnce) {
  Node* n = node();
  int calls = 0;
  n->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })})));
  frames(30);
  EXPECT_EQ(calls, 1);
  frames(29);
  EXPECT_EQ(calls, 1);
  frames(1);
  EXPECT_EQ(calls, 2);
  // Together 360 frames, or twelve rounds of 30. A loop that lost one frame at each restart would
  // have made 11 calls by now, so the rounds have to follow each other without a gap.
  frames(300);
  EXPECT_EQ(calls, 12);
}

TEST_F(Core, PendingOneShotKeepsItsFirstDelay) {
  struct Target : Node {
    int fired = 0;
    void go() { ++fired; }
  };
  auto* t = createNode<Target>();
  scene->addChild(t);
  t->scheduleOnce(&Target::go, 1.0f);
  frames(30);
  t->scheduleOnce(&Target::go, 1.0f);  // already pending: no second timer
  // The first delay ends here, at frame 60. Had the second call restarted it, the count would
  // still be 0; had it added a timer, the 60 frames below would bring a second firing.
  frames(30);
  EXPECT_EQ(t->fired, 1);
  frames(60);
  EXPECT_EQ(t->fired, 1);
  t->scheduleOnce(&Target::go, 0.5f);  // no longer pending: a new one starts
  frames(30);
  EXPECT_EQ(t->fired, 2);
}

TEST_F(Core, TimersAndActionsWaitUntilTheNodeRuns) {
  Node* loose = Node::create();
  // No parent owns the node yet, so this keeps it alive through the frames until the scene takes
  // it over and release() gives the hold back.
  loose->retain();
  int fired = 0;
  loose->scheduleOnce(
      "k", [&] { ++fired; }, 0.1f);
  loose->runAction(MoveTo::create(0.1f, {5, 5}));
  // More than three times the delay passes, yet nothing may happen: time counts from when the node
  // joins the running scene. The six frames after addChild() are the full 0.1 s.
  frames(20);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
  scene->addChild(loose);
  loose->release();
  frames(6);
  EXPECT_EQ(fired, 1);
  expectNear(loose->getPosition(), {5, 5});
}

// Nodes are stepped in the order they first asked to be, while others die between frames
// or during one (freed by an earlier node's callback), and newcomers go last.
TEST_F(Core, SchedulerKeepsOrderThroughDeaths) {
  std::string ran;
  auto ticking = [&](char id) {
    Node* x = node();
    // An interval of 0 means every frame. The id is captured by value, since the parameter is gone
    // when the timer runs.
    x->schedule(
        "tick", [&ran, id](float) { ran += id; }, 0);
    return x;
  };
  std::vector<RefPtr<Node>> n;
  for (char id : std::string("abcde")) n.emplace_back(ticking(id));
  frames(1);
  EXPECT_EQ(ran, "abcde");

  ran.clear();
  scene->removeChild(n[1].get(), true);
  n[1] = nullptr;  // b dies now
  Node* d = n[3].get();
  // Node a asked first, so this runs before d's turn in the same frame, and d has to be skipped
  // although the round has begun.
  n[0]->schedule(
      "kill",
      [&, d](float) {
        scene->removeChild(d, true);
        n[3] = nullptr;  // d dies once the frame is over
      },
      0);
  frames(1);
  EXPECT_EQ(ran, "ace");

  ran.clear();
  // The callback still holds the raw pointer d, whose node is gone by now, so it has to be removed
  // before another frame.
  n[0]->unschedule("kill");
  n.emplace_back(ticking('f'));
  frames(2);
  EXPECT_EQ(ran, "acefacef");
}

TEST_F(Core, ZOrderThenOrderOfArrival) {
  Node* a = node();
  Node* b = node();
  Node* c = Node::create();
  scene->addChild(c, -1);
  auto order = [&] { return scene->getChildren(); };
  EXPECT_EQ(order(), (std::vector<Node*>{c, a, b}));
  // Setting an unchanged value is not a no-op: the node is filed anew behind its equals in the
  // list, and so is drawn over them.
  a->setZOrder(0);  // same value: moves in front of its equal-z siblings
  EXPECT_EQ(order(), (std::vector<Node*>{c, b, a}));
  c->setZOrder(10);
  EXPECT_EQ(order(), (std::vector<Node*>{b, a, c}));
}

TEST_F(Core, BoundingBoxFollowsScaleRotationAndAnchor) {
  struct Case {
    Vec2 anchor;
    float sx, sy, rot;
    Rect expected;
  };
  // The node stands at (100, 200) and measures 20 by 40. Anchor height 0.1 puts the bottom edge 4
  // below it, at 196; a quarter turn swaps the sides, giving 40 by 20 from (80, 190); a mirrored
  // scale still gives a positive width.
  const Case cases[] = {
      {{0.5f, 0.5f}, 1, 1, 0, Rect(90, 180, 20, 40)},
      {{0, 0}, 2, 0.5f, 0, Rect(100, 200, 40, 20)},
      {{0.5f, 0.1f}, 1, 1, 0, Rect(90, 196, 20, 40)},
      {{0.5f, 0.5f}, 1, 1, 90, Rect(80, 190, 40, 20)},
      {{0.5f, 0.5f}, -1, 1, 0, Rect(90, 180, 20, 40)},
  };
  for (const Case& c : cases) {
    Node* n = node({100, 200});
    n->setContentSize({20, 40});
    n->setAnchorPoint(c.anchor);
    n->setScaleX(c.sx);
    n->setScaleY(c.sy);
    n->setRotation(c.rot);
    Rect b = n->boundingBox();
    EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3);
  }
  // Clockwise on screen: a point to the right of the anchor goes down.
  Node* r = node({0, 0});
  r->setRotation(90);
  expectNear(r->convertToWorldSpace({10, 0}), {0, -10}, 1e-4f);
}

// The node keeps its transform between reads: each change after a read must show in the
// next one, as on a node given the same parts afresh.
TEST_F(Core, TransformFollowsEveryChangeAfterARead) {
  struct Part {
    const char* name;
    std::function<void(Node*)> set;
  };
  const Part parts[] = {
      {"position", [](Node* n) { n->setPosition(30, -7); }},
      {"anchor",
       [](Node* n) {
         n->setAnchorPoint({0.2f, 0.9f});
       }},
      {"content size",
       [](Node* n) {
         n->setContentSize({64, 16});
       }},
      {"scale x", [](Node* n) { n->setScaleX(-1.5f); }},
      {"scale y", [](Node* n) { n->setScaleY(0.25f); }},
      {"rotation", [](Node* n) { n->setRotation(33); }},
      {"rotation back to none", [](Node* n) { n->setRotation(0); }},
      {"anchor ignored", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
  };
  Node* kept = node({5, 6});
  kept->setContentSize({10, 20});
  kept->setRotation(45);
  std::vector<const Part*> applied;
  // Changes pile up, so each step tries one new change on top of the earlier ones. The read just
  // below makes the node store its transform; a setter that forgot to mark it stale would then
  // differ from the fresh node, which has not been read.
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    (void)kept->nodeToParentTransform();
    p.set(kept);
    applied.push_back(&p);
    Node* fresh = node({5, 6});
    fresh->setContentSize({10, 20});
    fresh->setRotation(45);
    for (const Part* q : applied) q->set(fresh);
    EXPECT_EQ(kept->nodeToParentTransform(), fresh->nodeToParentTransform());
    expectNear(kept->convertToWorldSpace({3, 4}), fresh->convertToWorldSpace({3, 4}), 1e-5f);
  }
}

TEST_F(Core, LayerSqueezedAboutItsCentreConvertsTouches) {
  Layer* layer = Layer::create();
  scene->addChild(layer);
  layer->setScaleY(0.75f);
  Node* child = Node::create();
  layer->addChild(child);
  child->setPosition(100, 1024);
  // The top edge of the layer comes down by a quarter of half the window.
  expectNear(child->convertToWorldSpace({0, 0}), {100, 512 + 512 * 0.75f});
  // The inverse of the line above: 896 is 384 above the centre, and 384 divided by 0.75 is 512.
  // The centre itself doesn't move.
  expectNear(layer->convertToNodeSpace({100, 896}), {100, 1024});
  expectNear(layer->convertToNodeSpace({384, 512}), {384, 512});
  // Touch in view coordinates (top-left origin) to design units.
  Director::instance().setFrameSize(384, 512);
  expectNear(Director::instance().convertToGL({0, 0}), {0, 1024});
  expectNear(Director::instance().convertToGL({384, 512}), {768, 0});
}

// The list has to be set before the first event, which recorder() does. onBegan runs after the
// event is written down, so a handler that removes the layer can't lose the record. Cancels have
// no override of their own here and show up as "ended".
struct RecordingLayer : Layer {
  std::vector<std::string>* out = nullptr;
  std::string name;
  std::function<void()> onBegan;
  void touchesBegan(const TouchSet& t) override {
    out->push_back(name + " began " + std::to_string(t.size()));
    if (onBegan) onBegan();
  }
  void touchesMoved(const TouchSet&) override { out->push_back(name + " moved"); }
  void touchesEnded(const TouchSet&) override { out->push_back(name + " ended"); }
  void keyBackClicked() override { out->push_back(name + " back"); }
};

// A layer that writes what it receives into `events` under `name`.
RecordingLayer* recorder(std::vector<std::string>& events, const std::string& name, bool touch) {
  auto* l = createNode<RecordingLayer>();
  l->out = &events;
  l->name = name;
  l->setTouchEnabled(touch);
  return l;
}

TEST_F(Core, MenuSwallowsItsTouchesAndOthersPassToEveryLayer) {
  std::vector<std::string> events;
  auto* a = recorder(events, "a", true);
  auto* b = recorder(events, "b", true);
  scene->addChild(a);
  a->addChild(b);  // child of a: gets touches after its parent
  int fired = 0;
  auto* item = MenuItemImage::create("missing.png", "", [&](Node*) { ++fired; });
  item->setContentSize({100, 100});
  Menu* menu = Menu::create({item});
  // The menu's origin is the middle of the window: 384 - 284 is 100, and 512 + 412 is 924.
  item->setPosition(-284, 412);  // design (100, 924)
  b->addChild(menu);
  auto& d = Director::instance();

  d.handleTouchesBegin({1}, {view({100, 924})});
  d.handleTouchesEnd({1}, {view({100, 924})});
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(events.empty());

  d.handleTouchesBegin({2}, {view({400, 400})});
  d.handleTouchesMove({2}, {view({410, 400})});
  d.handleTouchesEnd({2}, {view({410, 400})});
  EXPECT_EQ(events, (std::vector<std::string>{"a began 1", "b began 1", "a moved", "b moved",
                                              "a ended", "b ended"}));

  // A disabled or hidden item takes nothing.
  events.clear();
  item->setEnabled(false);
  d.handleTouchesBegin({3}, {view({100, 924})});
  d.handleTouchesEnd({3}, {view({100, 924})});
  EXPECT_EQ(fired, 1);
  // A begin and an end for each of the two layers, now that the menu lets the touch through.
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(Core, TouchesTheDirectorEndsReachTheirHandlersAsCancels) {
  std::vector<std::string> events;
  auto* layer = recorder(events, "a", true);
  scene->addChild(layer);
  int fired = 0;
  auto* item = MenuItemImage::create("missing.png", "", [&](Node*) { ++fired; });
  item->setContentSize({100, 100});
  Menu* menu = Menu::create({item});
  item->setPosition(-284, 412);  // design (100, 924)
  scene->addChild(menu);
  auto& d = Director::instance();
  const Vec2 onItem = view({100, 924}), elsewhere = view({400, 400});

  // Ten fingers held on the item, then each begins again without having ended.
  for (int round = 0; round < 2; ++round)
    for (int id = 0; id < 10; ++id) d.handleTouchesBegin({id}, {onItem});
  // The menu holds one finger at a time: it takes finger 0, and the other nine go on to the layer.
  // In the second round finger 0 is cancelled first, which frees the menu to take it again without
  // firing.
  EXPECT_TRUE(item->isSelected());
  for (int id = 0; id < 10; ++id) d.handleTouchesEnd({id}, {onItem});
  EXPECT_EQ(fired, 1);  // the finger the menu took the second time
  EXPECT_EQ(d.activeTouchCount(), 0);
  // Nine fingers went to the layer: each began, was cancelled (ended), began and ended.
  EXPECT_EQ(std::count(events.begin(), events.end(), "a began 1"), 18);
  EXPECT_EQ(std::count(events.begin(), events.end(), "a ended"), 18);

  // A finger the menu holds begins again somewhere else: the menu lets it go.
  d.handleTouchesBegin({4}, {onItem});
  d.handleTouchesBegin({4}, {elsewhere});
  EXPECT_FALSE(item->isSelected());
  d.handleTouchesEnd({4}, {elsewhere});
  d.handleTouchesBegin({5}, {onItem});
  d.handleTouchesEnd({5}, {onItem});
  EXPECT_EQ(fired, 2);

  // The same finger twice in one batch: the layer sees one begin only.
  events.clear();
  d.handleTouchesBegin({6, 6}, {elsewhere, elsewhere});
  d.handleTouchesEnd({6}, {elsewhere});
  EXPECT_EQ(events, (std::vector<std::string>{"a began 1", "a ended"}));

  // A menu whose screen was replaced while it held a finger answers on the next screen.
  RefPtr<Menu> kept(menu);
  // The extra reference keeps the menu alive when the old scene lets go of it. The end of finger 7
  // comes too late to fire; finger 8 does fire, which shows that the menu no longer counts 7 as
  // held.
  d.handleTouchesBegin({7}, {onItem});
  Scene* next = Scene::create();
  d.replaceScene(next);
  frames(1);
  menu->removeFromParent();
  next->addChild(menu);
  d.handleTouchesEnd({7}, {onItem});
  d.handleTouchesBegin({8}, {onItem});
  d.handleTouchesEnd({8}, {onItem});
  EXPECT_EQ(fired, 3);
}

TEST_F(Core, HandlersMayReplaceTheSceneOrFreeThemselves) {
  std::vector<std::string> events;
  auto* a = recorder(events, "a", true);
  auto* b = recorder(events, "b", true);
  scene->addChild(a);
  scene->addChild(b);
  // a removes b (b is not delivered to), then removes itself and replaces the scene.
  a->onBegan = [&] {
    // This runs in the middle of delivering the touch, so the walk over the layers has to bear the
    // removal of both the next layer and the one whose handler is running.
    scene->removeChild(b);
    a->removeFromParent();
    Director::instance().replaceScene(Scene::create());
  };
  Director::instance().handleTouchesBegin({1}, {view({10, 10})});
  EXPECT_EQ(events, (std::vector<std::string>{"a began 1"}));
  Director::instance().handleTouchesEnd({1}, {view({10, 10})});
  frames(2);
  EXPECT_NE(Director::instance().getRunningScene(), scene);

  // A call-method that replaces the scene while its own node's sequence runs.
  Scene* s2 = Director::instance().getRunningScene();
  Node* n = Node::create();
  s2->addChild(n);
  // The first call asks for another scene, the second takes out the very node that runs the
  // sequence, and a move is still to come. Stepping has to end there without touching a freed
  // node.
  n->runAction(Sequence::create(
      {CallFunc::create([] { Director::instance().replaceScene(Scene::create()); }),
       CallFunc::create([n] { n->removeFromParent(); }), MoveBy::create(1, {1, 1})}));
  frames(3);
  EXPECT_NE(Director::instance().getRunningScene(), s2);
}

TEST_F(Core, BackKeyReachesEnabledLayersOnly) {
  std::vector<std::string> events;
  auto* a = recorder(events, "a", false);
  scene->addChild(a);
  Director::instance().handleKeyBack();
  EXPECT_TRUE(events.empty());
  a->setKeypadEnabled(true);
  Director::instance().handleKeyBack();
  EXPECT_EQ(events, (std::vector<std::string>{"a back"}));
}

TEST_F(Core, BadHostInputIsIgnored) {
  auto& d = Director::instance();
  EXPECT_FALSE(d.setFrameSize(0, 100));
  EXPECT_FALSE(d.setFrameSize(-5, 100));
  // NaN is false in every ordered comparison, so a check such as width <= 0 would let it through.
  // A refused size leaves the old one in force.
  EXPECT_FALSE(d.setFrameSize(NAN, 100));
  EXPECT_EQ(d.getFrameSize(), Size(768, 1024));
  // A begin at an unusable point isn't registered, and a move or an end of an unknown finger
  // changes nothing, so the count of active touches stays at zero.
  d.handleTouchesBegin({1}, {{NAN, 3}});
  d.handleTouchesBegin({2}, {{1e30f, 3}});
  d.handleTouchesMove({7}, {{1, 1}});  // never began
  d.handleTouchesEnd({8}, {{1, 1}});
  EXPECT_EQ(d.activeTouchCount(), 0);
  EXPECT_GE(logs.size(), 4u);
}

TEST_F(Core, FadeBlocksInputAndSwapsScenes) {
  std::vector<std::string> events;
  Scene* next = Scene::create();
  auto* l = recorder(events, "next", true);
  next->addChild(l);
  Director::instance().replaceSceneWithFade(next, 1);
  frames(1);
  EXPECT_TRUE(Director::instance().isInTransition());
  // A touch during the fade is dropped and not kept for later: the list at the end holds just the
  // begin made after the new scene took over.
  Director::instance().handleTouchesBegin({1}, {view({1, 1})});
  Director::instance().handleTouchesEnd({1}, {view({1, 1})});
  EXPECT_TRUE(events.empty());
  frames(60);
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(Director::instance().getRunningScene(), next);
  Director::instance().handleTouchesBegin({2}, {view({1, 1})});
  EXPECT_EQ(events, (std::vector<std::string>{"next began 1"}));
}

}  // namespace

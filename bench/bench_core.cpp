// SPDX-License-Identifier: MIT
// Cost of one update step of many nodes, each running a repeat-forever sequence of moves
// and scales, and of tearing many such nodes down. Both must grow linearly with the number
// of nodes.
#include <benchmark/benchmark.h>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

using namespace reef;

static void BM_UpdateStep(benchmark::State& state) {
  Director::instance().reset();
  Director::instance().setFrameSize(768, 1024);
  Scene* scene = Scene::create();
  Director::instance().runWithScene(scene);
  Director::instance().mainLoop(1.0f / 60);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    Node* node = Node::create();
    node->setPosition(float(i % 768), float(i % 1024));
    scene->addChild(node);
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.5f, {10, 5}), ScaleTo::create(0.3f, 1.2f),
                          MoveBy::create(0.5f, {-10, -5}), ScaleTo::create(0.3f, 1.0f)})));
  }
  AutoreleasePool::instance().drain();
  for (auto _ : state) Scheduler::instance().update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  Director::instance().reset();
}
BENCHMARK(BM_UpdateStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Removing a layer whose children all run actions: the teardown must grow linearly too.
static void BM_TeardownRunningNodes(benchmark::State& state) {
  Director::instance().reset();
  Director::instance().setFrameSize(768, 1024);
  Scene* scene = Scene::create();
  Director::instance().runWithScene(scene);
  Director::instance().mainLoop(1.0f / 60);
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Node* layer = Node::create();
    scene->addChild(layer);
    for (int i = 0; i < n; ++i) {
      Node* node = Node::create();
      layer->addChild(node);
      node->runAction(RepeatForever::create(MoveBy::create(0.5f, {10, 5})));
    }
    AutoreleasePool::instance().drain();
    state.ResumeTiming();
    scene->removeChild(layer, true);
    Scheduler::instance().update(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * n);
  Director::instance().reset();
}
BENCHMARK(BM_TeardownRunningNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

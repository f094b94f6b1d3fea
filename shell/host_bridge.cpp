// SPDX-License-Identifier: MIT
#include "shell/host_bridge.h"

namespace {
// Keeps one bridge pointer for the process; each call replaces the last.
HostBridge* g_bridge = nullptr;
}  // namespace

void setHostBridge(HostBridge* bridge) { g_bridge = bridge; }
HostBridge* hostBridge() { return g_bridge; }

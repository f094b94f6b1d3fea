// SPDX-License-Identifier: MIT
// The headless runner as the host tests start it: in the sanitizer build through the
// wrapper that runs it again when its leak checker crashed itself at exit.
#pragma once
#include <string>

inline std::string runnerCommand() {
  const std::string wrapper = TEST_WRAPPER;
  return (wrapper.empty() ? "" : "'" + wrapper + "' ") + "'" + HEADLESS_RUNNER + "'";
}

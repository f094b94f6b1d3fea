// SPDX-License-Identifier: MIT
// Runs the headless runner on a journey script and reads back what it left: the log's
// trace lines with their game times, the exit status, the shots and the writable folder.
#pragma once
#include <string>
#include <vector>

#include "engine/render/png_io.h"

namespace journeys {

struct LogLine {
  double t = 0;      // game time in seconds
  std::string text;  // the line without its time prefix
};

struct RunOptions {
  std::string size = "768x1024";
  double seconds = 0;  // 0: the runner's default (one second after the last command)
  int seed = 1;
  std::string assets;    // "" : the built asset folder
  std::string writable;  // "" : a fresh folder inside the run folder
  std::string density;   // "" : not given (--density)
};

struct Journey {
  int status = -1;
  std::string dir;  // the run's own folder (log, shots, writable folder)
  std::string outDir;
  std::string writableDir;
  std::string stderrText;
  std::vector<LogLine> lines;

  // Lines equal to `text`, or starting with it when it ends in '*'.
  int count(const std::string& text) const;
  bool has(const std::string& text) const { return count(text) > 0; }
  // Game time of the first matching line at or after `from`, or -1.
  double first(const std::string& text, double from = 0) const;
  // The class names of "scene: ..." lines, in order.
  std::vector<std::string> scenes() const;
  // Matching lines between two game times (inclusive).
  int countBetween(const std::string& text, double from, double to) const;
  // A shot from the out folder; width 0 when it is missing or unreadable.
  reef::Image shot(const std::string& name) const;
  // Everything the log holds, for failure messages.
  std::string dump() const;
};

// `script` is a file name in the journey scripts folder, or, when it contains a newline,
// the script text itself (written into the run folder). `name` names the run folder.
Journey runJourney(const std::string& name, const std::string& script, const RunOptions& opt = {});

std::string assetsDir();
std::string scriptsDir();
std::string workDir();

// Mean RGB of a rectangle of a shot (pixels, origin top left).
struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb meanColour(const reef::Image& im, int x, int y, int w, int h);
// Share of pixels in the rectangle whose colour differs by more than `tol` in any channel.
double differingShare(const reef::Image& a, const reef::Image& b, int x, int y, int w, int h,
                      int tol = 8);

}  // namespace journeys

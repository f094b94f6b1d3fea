// SPDX-License-Identifier: MIT
#include "tests/journeys/journey_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace journeys {

// Runs the headless runner as a child process on one script and turns what it leaves behind into
// something a test can question. runJourney prepares the folders, starts the runner, waits for it
// and only then reads its log and output into a Journey. The Journey methods search those timed
// lines or load a shot from the run's output folder, and the two free functions at the end measure
// regions of such shots.
std::string assetsDir() {
  if (const char* env = std::getenv("TIDEPOOL_ASSETS_DIR"); env && *env) return env;
  return TIDEPOOL_ASSETS_DIR;
}
std::string scriptsDir() { return JOURNEY_SCRIPTS; }
std::string workDir() { return JOURNEY_WORK; }

// A star counts only as the last character and makes the rest a prefix: "flag -> *" accepts any
// line starting with "flag -> ". Without it the whole line must be equal.
static bool matches(const std::string& line, const std::string& text) {
  if (!text.empty() && text.back() == '*')
    return line.compare(0, text.size() - 1, text, 0, text.size() - 1) == 0;
  return line == text;
}

int Journey::count(const std::string& text) const {
  int n = 0;
  for (const auto& l : lines) n += matches(l.text, text);
  return n;
}

double Journey::first(const std::string& text, double from) const {
  for (const auto& l : lines)
    if (l.t >= from && matches(l.text, text)) return l.t;
  // No match gives -1, which is also the time of lines without a stamp, so a from of 0 or more
  // keeps the two apart.
  return -1;
}

int Journey::countBetween(const std::string& text, double from, double to) const {
  int n = 0;
  // Both ends are included, so a line exactly on a boundary shared by two ranges counts in both.
  for (const auto& l : lines) n += l.t >= from && l.t <= to && matches(l.text, text);
  return n;
}

std::vector<std::string> Journey::scenes() const {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.text.rfind("scene: ", 0) == 0) out.push_back(l.text.substr(7));
  return out;
}

reef::Image Journey::shot(const std::string& name) const {
  reef::Image im;
  std::string why;
  // A shot that is missing or does not decode comes back as an empty image, not as an error;
  // callers check its width first.
  if (!reef::decodePNGFile(outDir + "/" + name, 8192, im, why)) im = {};
  return im;
}

std::string Journey::dump() const {
  std::ostringstream s;
  s << "exit status " << status << "\n";
  for (const auto& l : lines) s << "[" << l.t << "] " << l.text << "\n";
  if (!stderrText.empty()) s << "stderr:\n" << stderrText;
  return s.str();
}

// A file that cannot be opened reads as an empty string, so a run that wrote no log simply has no
// lines.
static std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "[12.350] text" -> {12.35, "text"}; lines without the prefix keep time -1.
static std::vector<LogLine> parseLog(const std::string& text) {
  std::vector<LogLine> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    LogLine l{-1, line};
    if (line.size() > 2 && line[0] == '[') {
      size_t close = line.find("] ");
      if (close != std::string::npos) {
        // strtod stops at the bracket. In "[12.350] text" the bracket is at 7, so the text starts
        // at 9.
        l.t = std::strtod(line.c_str() + 1, nullptr);
        l.text = line.substr(close + 2);
      }
    }
    out.push_back(std::move(l));
  }
  return out;
}

Journey runJourney(const std::string& name, const std::string& script, const RunOptions& opt) {
  Journey run;
  run.dir = workDir() + "/" + name;
  std::error_code ec;
  // Old results go first, so a shot from an earlier run cannot pass for a new one. The error code
  // keeps a failed removal from throwing, while creating the folders below does throw.
  fs::remove_all(run.dir, ec);
  fs::create_directories(run.dir + "/out");
  run.outDir = run.dir + "/out";
  run.writableDir = opt.writable.empty() ? run.dir + "/writable" : opt.writable;
  // A folder given by the caller is neither created nor emptied here, so saved state can carry
  // over from one run to the next.
  if (opt.writable.empty()) fs::create_directories(run.writableDir);

  std::string scriptPath;
  // The newline decides: text containing one is the script itself, anything else is a file name in
  // scriptsDir(). A single inline command therefore needs its line end.
  if (script.find('\n') != std::string::npos) {
    scriptPath = run.dir + "/script.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the runner starts.
    std::ofstream(scriptPath) << script;
  } else {
    scriptPath = scriptsDir() + "/" + script;
  }
  std::string logPath = run.dir + "/log.txt";
  std::string errPath = run.dir + "/stderr.txt";

  std::vector<std::string> args = {JOURNEY_RUNNER,
                                   "--size",
                                   opt.size,
                                   "--script",
                                   scriptPath,
                                   "--out",
                                   run.outDir,
                                   "--writable",
                                   run.writableDir,
                                   "--assets",
                                   opt.assets.empty() ? assetsDir() : opt.assets,
                                   "--seed",
                                   std::to_string(opt.seed),
                                   "--log",
                                   logPath};
  if (!opt.density.empty()) {
    args.push_back("--density");
    args.push_back(opt.density);
  }
  if (opt.seconds > 0) {
    args.push_back("--seconds");
    args.push_back(std::to_string(opt.seconds));
  }
  // In the sanitizer build the runner goes through the same wrapper as every test program
  // there, which runs it again when the leak checker crashed itself at exit.
  if (const std::string wrapper = TEST_WRAPPER; !wrapper.empty())
    args.insert(args.begin(), wrapper);
  // These pointers lead into the strings of args, which must not change from here until execv; the
  // list has to end in null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) {
      dup2(err, 1);
      dup2(err, 2);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the test program's own exit handlers and buffered
    // output, which the child has inherited.
    _exit(127);
  }
  int st = 0;
  // Stays -1 when the fork or the wait fails. A runner ended by a signal reports 128 plus its
  // number, so an abort (6) gives 134.
  run.status = -1;
  if (pid > 0 && waitpid(pid, &st, 0) == pid)
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  run.stderrText = readFile(errPath);
  run.lines = parseLog(readFile(logPath));
  return run;
}

Rgb meanColour(const reef::Image& im, int x, int y, int w, int h) {
  Rgb m;
  long n = 0;
  // Only the right and bottom edges are clipped, so x and y must not be negative. A region wholly
  // outside leaves n at 0 and skips the division.
  for (int j = y; j < y + h && j < im.height; ++j)
    for (int i = x; i < x + w && i < im.width; ++i) {
      const uint8_t* p = &im.rgba[(size_t(j) * im.width + i) * 4];
      m.r += p[0];
      m.g += p[1];
      m.b += p[2];
      ++n;
    }
  if (n) {
    m.r /= n;
    m.g /= n;
    m.b /= n;
  }
  return m;
}

double differingShare(const reef::Image& a, const reef::Image& b, int x, int y, int w, int h,
                      int tol) {
  // Shots of different sizes count as wholly different, which includes a good shot against one
  // that failed to load.
  if (a.width != b.width || a.height != b.height) return 1;
  long n = 0, diff = 0;
  for (int j = y; j < y + h && j < a.height; ++j)
    for (int i = x; i < x + w && i < a.width; ++i) {
      size_t k = (size_t(j) * a.width + i) * 4;
      bool d = false;
      // One channel is enough, and the difference must exceed tol: with 24, 100 against 124 is
      // still the same, 100 against 125 is not.
      for (int c = 0; c < 3; ++c) d |= std::abs(int(a.rgba[k + c]) - int(b.rgba[k + c])) > tol;
      diff += d;
      ++n;
    }
  return n ? double(diff) / double(n) : 0;
}

}  // namespace journeys

// SPDX-License-Identifier: MIT
// The command-line options of the programs on a computer (the desktop program, the headless
// runner, the soak), read by one parser with one set of rules. A program's options are a
// table: the shared rows from sharedOptions() and its own. Every program also takes --help
// and --version.
//
// An option is written "--name VALUE" or "--name=VALUE"; a switch (an option without a
// value) is written "--name" alone. An empty value is refused, and so is a value given to a
// switch.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct SharedOptions {
  int width = 0, height = 0;  // --size WxH; 0 x 0 when not given
  std::string assets;         // --assets DIR
  std::string writable;       // --writable DIR
  bool seeded = false;        // --seed N
  uint64_t seed = 0;
  double density = 0;  // --density D: device pixels per density-independent pixel; 0: not given
};

// The largest surface side a host accepts, in pixels.
constexpr int kMostPixels = 16384;

// "WxH" (or "WXH"): two whole numbers of 1 to kMostPixels written in digits only, and
// nothing else ("64x64junk", " 64x64", "+64x64" and "0x5" are refused).
bool parseSize(const std::string& text, int& width, int& height);

// A whole number of 0 or more in decimal digits that fits 64 bits.
bool parseSeed(const std::string& text, uint64_t& seed);

// One row of a program's option table.
struct Option {
  std::string name;   // "--size"
  std::string value;  // the value's name in the usage ("WxH"); empty for a switch
  std::string help;   // one line for --help
  // Takes the value (empty for a switch) into the program's options: "" when taken, else a
  // sentence saying why it was refused ("--size wants WxH, ...").
  std::function<std::string(const std::string& value)> take;
};

using OptionTable = std::vector<Option>;

// The rows every program on a computer shares, reading into `o`.
OptionTable sharedOptions(SharedOptions& o);

// Replaces the help line of the row called `name` (a program says what --size means to it).
void describe(OptionTable& table, const std::string& name, const std::string& help);

// What a program says about itself in --help and --version.
struct ProgramInfo {
  std::string name;     // "tidepool-salon"
  std::string summary;  // one sentence under the usage line
};

// The version every program reports, the project's own (set by the build).
const char* version();

// What reading the arguments came to.
struct ParseResult {
  bool run = false;  // true: go on with the options read
  int status = 0;    // when not running: 0 after --help or --version, 2 after a usage error
  std::string out;   // for standard output (the help or the version)
  std::string err;   // for standard error (the reason and the usage line)
};

// Reads argv[1..] against `table` plus --help (-h) and --version. The first refused or
// unknown argument ends the reading with a usage error; --help or --version ends it with
// status 0 and the text in `out`.
ParseResult parseOptions(int argc, const char* const* argv, const ProgramInfo& program,
                         const OptionTable& table);

// The one-line usage ("usage: NAME [--size WxH] ..."), wrapped under the name, and the
// whole help text.
std::string usage(const ProgramInfo& program, const OptionTable& table);
std::string help(const ProgramInfo& program, const OptionTable& table);

// Prints the result's texts (out to stdout, err to stderr).
void printResult(const ParseResult& result);

// A screen density: a decimal number above 0 and at most kMostDensity ("2.625", "1").
constexpr double kMostDensity = 16;
bool parseDensity(const std::string& text, double& density);

enum class OptionRead { NotShared, Taken, Refused };

// For a program that reads its arguments itself: reads argv[i] when it is a shared option,
// "--name VALUE" (`i` is then moved onto the value) or "--name=VALUE". NotShared leaves
// everything as it was; Refused sets `why` to a sentence for the usage error.
OptionRead readSharedOption(int argc, char** argv, int& i, SharedOptions& options,
                            std::string& why);

}  // namespace host

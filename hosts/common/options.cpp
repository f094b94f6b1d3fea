// SPDX-License-Identifier: MIT
#include "hosts/common/options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#ifndef TIDEPOOL_VERSION
#error "the build defines TIDEPOOL_VERSION (the project's version)"
#endif

namespace host {
namespace {

// Turns command-line arguments into option values and into the usage, help and error texts, all
// driven by one table of rows. parseOptions splits each argument, looks its name up in the table
// and lets readOne pass the value to the row's take function, which stores it or returns a
// sentence saying why not. An empty string therefore means success all the way up.
// readSharedOption takes the same path for a single argument, using only the shared rows. The
// number parsers write their outputs only after the whole text has passed.
bool digitsOnly(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A side of 1 to kMostPixels in digits only.
bool side(const std::string& s, int& out) {
  // Nine digits at most stay below 1,000,000,000, which fits even a 32-bit long, so stol cannot
  // throw here.
  if (!digitsOnly(s) || s.size() > 9) return false;
  long v = std::stol(s);
  if (v < 1 || v > kMostPixels) return false;
  out = int(v);
  return true;
}

// Exact match, and the first row wins. The pointer goes into `table`, so it holds only while that
// table lives unchanged.
const Option* find(const OptionTable& table, const std::string& name) {
  for (const Option& o : table)
    if (o.name == name) return &o;
  return nullptr;
}

// "--name=value" split at the first '='; `hasValue` tells "--name=" from "--name".
void split(const std::string& arg, std::string& name, std::string& value, bool& hasValue) {
  // Only an argument that starts with "--" is split, so "-h=1" stays whole. "--size=64x64" gives
  // "--size" and "64x64".
  size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
  hasValue = eq != std::string::npos;
  name = hasValue ? arg.substr(0, eq) : arg;
  value = hasValue ? arg.substr(eq + 1) : "";
}

// Reads the option at argv[i] (its value may be the next argument); "" when taken.
std::string readOne(int argc, const char* const* argv, int& i, const Option& option,
                    const std::string& value, bool hasValue) {
  if (option.value.empty()) {
    if (hasValue) return option.name + " takes no value";
    return option.take("");
  }
  std::string wanted = option.name + " wants a value (" + option.value + ")";
  if (hasValue) return value.empty() ? wanted : option.take(value);
  // The next argument is taken whatever it looks like: "--seed --help" hands "--help" to the seed
  // row, which refuses it. `i` moves only when there is a value to hand over, so the caller's loop
  // then skips it.
  if (i + 1 >= argc || !*argv[i + 1]) return wanted;
  return option.take(argv[++i]);
}

std::string item(const Option& o) {
  return "[" + o.name + (o.value.empty() ? "" : " " + o.value) + "]";
}

}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
  // Splits at the first x. A second one ends up in the height, where side() refuses it: "1x2x3"
  // leaves "2x3".
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

bool parseSeed(const std::string& text, uint64_t& seed) {
  if (!digitsOnly(text)) return false;
  uint64_t v = 0;
  for (char c : text) {
    uint64_t d = uint64_t(c - '0');
    // Tests v * 10 + d against the limit before computing it, since unsigned arithmetic would wrap
    // silently. The largest value ends in ...1615: with v at 1844674407370955161 a last digit 5
    // passes, while 6 lowers the bound to ...160 and is refused.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  seed = v;
  return true;
}

bool parseDensity(const std::string& text, double& density) {
  // Digits with at most one point: no sign, exponent, "inf" or "nan".
  int points = 0;
  for (char c : text) {
    if (c == '.')
      ++points;
    else if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  // One point with a digit on either side is enough, so ".5" and "5." both pass, but "." alone
  // does not.
  if (text.empty() || points > 1 || text == "." || text.size() > 16) return false;
  double v = std::strtod(text.c_str(), nullptr);
  // Catches the zeros the digit test lets through, such as "0" and "0.00".
  if (!(v > 0) || v > kMostDensity) return false;
  density = v;
  return true;
}

// The rows keep references into `o`, so `o` must outlive the table and every copy of it.
OptionTable sharedOptions(SharedOptions& o) {
  auto text = [](std::string& field) {
    return [&field](const std::string& v) {
      field = v;
      return std::string();
    };
  };
  return {
      {"--size", "WxH", "the drawing surface's size in pixels",
       [&o](const std::string& v) {
         if (parseSize(v, o.width, o.height)) return std::string();
         return "--size wants WxH, two positive whole numbers of pixels up to " +
                std::to_string(kMostPixels);
       }},
      {"--assets", "DIR", "the folder of the built game assets (found by itself otherwise)",
       text(o.assets)},
      {"--writable", "DIR", "the folder the game may write into", text(o.writable)},
      {"--seed", "N", "seeds the random source (default: from the clock)",
       [&o](const std::string& v) {
         if (!parseSeed(v, o.seed)) return std::string("--seed wants a whole number");
         // A flag of its own is needed because 0 is a valid seed and cannot stand for "not given".
         o.seeded = true;
         return std::string();
       }},
      {"--density", "D",
       "the screen's device pixels per density-independent pixel (1/160 inch), for the tap "
       "tolerance",
       [&o](const std::string& v) {
         if (parseDensity(v, o.density)) return std::string();
         return "--density wants the screen's device pixels per density-independent pixel, a "
                "number above 0 up to " +
                std::to_string(int(kMostDensity)) + " (such as 2.625)";
       }},
  };
}

// A name that is not in the table changes nothing.
void describe(OptionTable& table, const std::string& name, const std::string& help) {
  for (Option& o : table)
    if (o.name == name) o.help = help;
}

const char* version() { return TIDEPOOL_VERSION; }

std::string usage(const ProgramInfo& program, const OptionTable& table) {
  const std::string lead = "usage: " + program.name;
  const std::string indent(lead.size(), ' ');
  // `line` mirrors the last line of `text`, only to measure it.
  std::string text = lead, line = lead;
  for (const Option& o : table) {
    std::string it = item(o);
    // Breaks before an item that would pass 96 columns. The comparisons with `lead` and `indent`
    // keep an overlong item on a line that has none yet, instead of leaving an empty line above
    // it.
    if (line.size() + 1 + it.size() > 96 && line != lead && line != indent) {
      text += "\n" + indent;
      line = indent;
    }
    text += " " + it;
    line += " " + it;
  }
  return text + "\n";
}

std::string help(const ProgramInfo& program, const OptionTable& table) {
  OptionTable all = table;
  // These two rows go into a copy that is only printed, so their missing take functions are never
  // called. parseOptions handles both names itself.
  all.push_back({"--help", "", "shows this help and exits", nullptr});
  all.push_back({"--version", "", "shows the version and exits", nullptr});
  size_t width = 0;
  for (const Option& o : all)
    width = std::max(width, o.name.size() + (o.value.empty() ? 0 : 1 + o.value.size()));
  std::string text = usage(program, table) + program.summary +
                     "\n\nOptions (--name VALUE or --name=VALUE):\n";
  for (const Option& o : all) {
    std::string left = o.name + (o.value.empty() ? "" : " " + o.value);
    // Pads to the widest left column plus two spaces. With "--writable DIR" (14) as the widest,
    // "--size WxH" (10) gets 6.
    text += "  " + left + std::string(width - left.size() + 2, ' ') + o.help + "\n";
  }
  return text;
}

ParseResult parseOptions(int argc, const char* const* argv, const ProgramInfo& program,
                         const OptionTable& table) {
  ParseResult r;
  // Leaves `run` false, so a caller that checks it stops here. Values taken from earlier arguments
  // stay stored.
  auto refuse = [&](const std::string& why) {
    r.status = 2;
    r.err = program.name + ": " + why + "\n" + usage(program, table) + "Try " + program.name +
            " --help for more.\n";
    return r;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string name, value;
    bool hasValue = false;
    split(arg, name, value, hasValue);
    // The table is searched before the built-in names, so a program's own "--help" or "-h" row
    // would win.
    if (const Option* option = find(table, name)) {
      std::string why = readOne(argc, argv, i, *option, value, hasValue);
      if (!why.empty()) return refuse(why);
    } else if ((name == "--help" || name == "-h") && !hasValue) {
      r.out = help(program, table);
      return r;
    } else if (name == "--version" && !hasValue) {
      r.out = program.name + " (Tidepool Salon) " + version() +
              "\nCode under the MIT licence; pictures and sounds under CC BY 4.0.\n";
      return r;
    } else {
      return refuse("unknown argument \"" + arg + "\"");
    }
  }
  // Reached only when every argument was taken; no arguments at all also counts as success.
  r.run = true;
  return r;
}

void printResult(const ParseResult& result) {
  if (!result.out.empty()) std::fputs(result.out.c_str(), stdout);
  if (!result.err.empty()) std::fputs(result.err.c_str(), stderr);
}

OptionRead readSharedOption(int argc, char** argv, int& i, SharedOptions& o, std::string& why) {
  // The table is built afresh for each call and its rows write straight into `o`, so nothing needs
  // to be kept between calls.
  OptionTable table = sharedOptions(o);
  std::string name, value;
  bool hasValue = false;
  split(argv[i], name, value, hasValue);
  const Option* option = find(table, name);
  if (!option) return OptionRead::NotShared;
  why = readOne(argc, argv, i, *option, value, hasValue);
  return why.empty() ? OptionRead::Taken : OptionRead::Refused;
}

}  // namespace host

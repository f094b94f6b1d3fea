// SPDX-License-Identifier: MIT
#include "hosts/desktop/dialog.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace desktop {
namespace {
constexpr int kClosedStatus = 100, kFailedStatus = 101;

int statusToResult(int status) {
  if (!WIFEXITED(status)) return Dialog::kDismissed;  // taken down
  int code = WEXITSTATUS(status);
  if (code == kFailedStatus) return Dialog::kFailed;
  if (code == kClosedStatus) return Dialog::kDismissed;
  return code;
}
}  // namespace

bool Dialog::open(const std::string& title, const std::string& text,
                  const std::vector<std::string>& buttons) {
  if (isUp() || buttons.empty()) return false;
  // The box is told who started it, so that it can tell whether that process still runs.
  std::vector<std::string> args = {"tidepool-salon", kDialogFlag, std::to_string(long(getpid())),
                                   title, text};
  args.insert(args.end(), buttons.begin(), buttons.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The program's own file, whatever the current folder or PATH say.
  // The box runs in a process group of its own, so that taking it down also takes down
  // whatever process the box's toolkit made for its window.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  pid_ = pid;
  return true;
}

int Dialog::poll() {
  if (!isUp()) return kFailed;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return kUp;
  pid_ = -1;
  return r < 0 ? kFailed : statusToResult(status);
}

void Dialog::close() {
  if (!isUp()) return;
  kill(-pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

namespace {
// Takes the box's whole process group down: the box and whatever its toolkit started.
void endBox(int) { kill(0, SIGKILL); }
}  // namespace

int runDialog(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kDialogFlag) != 0) return -1;
  if (argc < 6) return kFailedStatus;
  // The box ends with the program that asked for it, however that ends (killed, crashed,
  // its terminal closed): the system sends SIGTERM when the parent goes, and a parent
  // that went before this was asked for is seen here, as this process's parent is then
  // another one.
  signal(SIGTERM, endBox);
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return kFailedStatus;
  char* end = nullptr;
  long parent = std::strtol(argv[2], &end, 10);
  if (*end || parent <= 0 || getppid() != pid_t(parent)) return kFailedStatus;
  std::vector<SDL_MessageBoxButtonData> buttons;
  // SDL lays buttons out right to left in array order on some systems; ids keep the order.
  for (int i = 5; i < argc && i - 5 < kClosedStatus; ++i) {
    Uint32 flags = i == 5 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                          : 0;
    buttons.push_back({flags, i - 5, argv[i]});
  }
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, nullptr,        argv[3], argv[4],
                                  int(buttons.size()),        buttons.data(), nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return kFailedStatus;
  return chosen < 0 ? kClosedStatus : chosen;
}

}  // namespace desktop

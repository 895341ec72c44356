#include "platform/YPlatformProcess.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Programs started without waiting. They are collected (without blocking)
// whenever another one starts, so that a finished one does not stay a zombie
// for long; no signal handler of the host process is touched and no thread
// is left waiting inside the library.
std::mutex PendingLock;
std::vector<pid_t> PendingProcesses;

void CollectFinished() {
  std::lock_guard<std::mutex> lock(PendingLock);
  for (size_t i = 0; i < PendingProcesses.size();) {
    int status = 0;
    const pid_t result = ::waitpid(PendingProcesses[i], &status, WNOHANG);
    // Finished, or already collected by someone else (ECHILD): forget it.
    if (result == PendingProcesses[i] || (result < 0 && errno != EINTR)) {
      PendingProcesses.erase(PendingProcesses.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
  posix_spawnattr_t Attributes;
  posix_spawn_file_actions_t Actions;
  SpawnSetup() {
    posix_spawnattr_init(&Attributes);
    posix_spawn_file_actions_init(&Actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

bool PlatformStartProcess(const std::vector<std::string>& arguments, const std::string& workingFolder, bool wait,
                          int32_t& exitCode) {
  exitCode = 0;
  if (arguments.empty() || arguments[0].empty()) {
    errno = EINVAL;
    return false;
  }
  CollectFinished();

  SpawnSetup setup;
  sigset_t noSignals;
  sigemptyset(&noSignals);
  sigset_t allSignals;
  sigfillset(&allSignals);
  posix_spawnattr_setsigmask(&setup.Attributes, &noSignals);
  posix_spawnattr_setsigdefault(&setup.Attributes, &allSignals);
  posix_spawnattr_setflags(&setup.Attributes,
                           short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID));
  int result = posix_spawn_file_actions_addclosefrom_np(&setup.Actions, 3);
  if (result == 0 && !workingFolder.empty())
    result = posix_spawn_file_actions_addchdir_np(&setup.Actions, workingFolder.c_str());
  if (result != 0) {
    errno = result;
    return false;
  }

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  result = posix_spawnp(&child, argv[0], &setup.Actions, &setup.Attributes, argv.data(), environ);
  if (result != 0) {
    errno = result;
    return false;
  }

  if (!wait) {
    std::lock_guard<std::mutex> lock(PendingLock);
    PendingProcesses.push_back(child);
    return true;
  }
  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return false;  // collected elsewhere: the exit code is lost
  if (WIFEXITED(status))
    exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exitCode = 128 + WTERMSIG(status);
  return true;
}

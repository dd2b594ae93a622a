#include "platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace qim::platform {

Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args, ProgramEnded ended) {
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return fail("Could not start " + program + ": " + std::strerror(rc));
  // The handler usually hands the URL on and exits at once; reaping it keeps
  // no zombie behind.
  std::thread([pid, ended = std::move(ended)] {
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Unknown when someone else reaped it (SIGCHLD ignored): not a failure.
    const bool failed = reaped == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
    if (ended) ended(failed);
  }).detach();
  return {};
}

Result<void> open_url(const std::string& url, ProgramEnded ended, const std::string& handler) {
  return spawn_detached(handler, {url}, std::move(ended));
}

}  // namespace qim::platform

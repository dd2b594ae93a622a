#include "testing/client_fixtures/test_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace tavik::testing {

pid_t spawn_test_child(const std::string& filter, const std::vector<std::string>& extra_environment,
                       int close_in_child) {
  const std::string exe = "/proc/self/exe";
  const std::string filter_argument = "--gtest_filter=" + filter;
  // The extras replace inherited variables of their names: getenv takes the
  // first of two, which would be the parent's.
  const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env_texts;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    const bool replaced = std::any_of(extra_environment.begin(), extra_environment.end(),
                                      [&](const std::string& extra) { return name_of(extra) == name_of(entry); });
    if (!replaced) env_texts.emplace_back(entry);
  }
  env_texts.insert(env_texts.end(), extra_environment.begin(), extra_environment.end());
  std::vector<char*> envp;
  for (auto& t : env_texts) envp.push_back(t.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter_argument.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (close_in_child != -1) posix_spawn_file_actions_addclose(&actions, close_in_child);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

int wait_test_child(pid_t pid, std::atomic<pid_t>& published) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  published.store(0);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace tavik::testing

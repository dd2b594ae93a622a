#pragma once
// The tavik-local-services program as its tests run it: started with
// arguments, its announcement lines read, stopped with a signal.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tavik::testing {

struct Program {
  pid_t pid = -1;
  std::string base_url;
  /// "label: value" and "label on value" lines printed before the listening line.
  std::map<std::string, std::string> lines;
};

/// Reads the lines a program prints from `fd` up to the first that starts
/// with `last`: "label: value" and "label on value" lines by label.
inline void read_announcements(int fd, std::map<std::string, std::string>& lines, const std::string& last) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (const auto colon = line.find(": "); colon != std::string::npos) {
      lines[line.substr(0, colon)] = line.substr(colon + 2);
    } else if (const auto on = line.find(" on "); on != std::string::npos) {
      lines[line.substr(0, on)] = line.substr(on + 4);
    }
    if (line.rfind(last, 0) == 0) return;
    line.clear();
  }
}

/// Starts the program and reads what it prints up to the listening line,
/// which comes last.
inline Program start_program(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return {};
  // Everything the child needs is made before the fork: it only execs.
  std::string program = TAVIK_LOCAL_SERVICES_PROGRAM;
  std::vector<char*> argv{program.data()};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Program p;
  p.pid = ::fork();
  if (p.pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(program.c_str(), argv.data());
    std::_Exit(127);
  }
  ::close(out[1]);
  read_announcements(out[0], p.lines, "listening on ");
  if (auto found = p.lines.find("listening"); found != p.lines.end()) p.base_url = found->second;
  ::close(out[0]);
  return p;
}

/// Sends `signal` and waits; the exit status, or -1 when it did not exit.
inline int stop_program(const Program& p, int signal = SIGTERM) {
  ::kill(p.pid, signal);
  int status = 0;
  ::waitpid(p.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavik::testing

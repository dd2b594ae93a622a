// tavik-local-services: serves the loopback fakes on 127.0.0.1 until SIGINT
// or SIGTERM; SIGUSR1 ends every signed-in session (the applications using
// them are signed out), as revoking an account's sessions would. Prints the
// notification service's address, the demo account when there is one, and
// last "listening on <address>" once it accepts requests.

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "testing/local_services/local_services.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavik-local-services [--port N] [--data DIR] [--seed] [--session USER_UUID:TOKEN]...\n"
               "  --port     loopback port to listen on (default 0: any free port)\n"
               "  --data     folder of the lasting state (default: tavik-local-services in the state folder)\n"
               "  --seed     write the demo account and its calendars into an empty folder\n"
               "  --session  a session the calendar service accepts (repeatable)\n"
               "TAVIK_LOCAL_SERVICES_HOLD=OPERATION=FILE[,OPERATION=FILE]... holds each answer to OPERATION\n"
               "while FILE (an absolute path) exists, after applying the request; FILE.arrived names it.\n"
               "SIGUSR1 ends every signed-in session; SIGINT or SIGTERM stops the services.\n");
  return 2;
}

std::string default_data_dir() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    return std::string(state) + "/tavik-local-services";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return std::string(home) + "/.local/state/tavik-local-services";
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  tavik::testing::LocalServicesOptions options;
  std::string data = default_data_dir();
  if (const char* holds = std::getenv("TAVIK_LOCAL_SERVICES_HOLD")) {
    std::string rest = holds;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const std::string item = rest.substr(0, comma);
      rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
      const auto equals = item.find('=');
      if (equals == std::string::npos || equals == 0 || item.compare(equals + 1, 1, "/") != 0) {
        std::fprintf(stderr, "tavik-local-services: TAVIK_LOCAL_SERVICES_HOLD: \"%s\" is not OPERATION=/FILE\n", item.c_str());
        return 2;
      }
      options.answer_holds.push_back({item.substr(0, equals), item.substr(equals + 1)});
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed") {
      options.seed = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--port") {
      char* end = nullptr;
      const unsigned long port = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || port > 65535) return usage();
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--data") {
      data = value;
    } else if (arg == "--session") {
      const auto colon = value.find(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) return usage();
      options.sessions.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    } else {
      return usage();
    }
  }
  if (data.empty()) {
    std::fprintf(stderr, "tavik-local-services: no state folder is known; give --data DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "tavik-local-services: cannot create %s: %s\n", data.c_str(), ec.message().c_str());
    return 1;
  }
  ::chmod(data.c_str(), 0700);  // the demo password and the tokens live here
  options.database = (std::filesystem::path(data) / "state.sqlite").string();

  // Blocked before any service thread starts, so only the wait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  std::string error;
  auto services = tavik::testing::start_local_services(options, error);
  if (!services) {
    std::fprintf(stderr, "tavik-local-services: %s\n", error.c_str());
    return 1;
  }
  // The listening line comes last: whoever waits for it has read the rest.
  std::printf("notifications on %s\n", services->notification_url().c_str());
  std::printf("google on %s\n", services->google_url().c_str());
  if (services->demo) {
    std::printf("demo e-mail: %s\n", services->demo->email.c_str());
    std::printf("demo password: %s\n", services->demo->password.c_str());
  }
  std::printf("listening on %s\n", services->base_url().c_str());
  std::fflush(stdout);
  int signal_number = 0;
  while (sigwait(&stop, &signal_number) == 0 && signal_number == SIGUSR1) services->end_every_session();
  return 0;
}

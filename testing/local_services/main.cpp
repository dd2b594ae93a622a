// tavik-local-services: serves the loopback fakes on 127.0.0.1 until it is
// interrupted. Prints "listening on <address>" once it accepts requests.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/local_services/local_services.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavik-local-services [--port N] [--database FILE] [--session USER_UUID:TOKEN]...\n"
               "  --port      loopback port to listen on (default 0: any free port)\n"
               "  --database  SQLite file of the lasting state (default local-services.sqlite)\n"
               "  --session   a session the services accept (repeatable)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tavik::testing::LocalServicesOptions options;
  options.database = "local-services.sqlite";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--port") {
      char* end = nullptr;
      const unsigned long port = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || port > 65535) return usage();
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--database") {
      options.database = value;
    } else if (arg == "--session") {
      const auto colon = value.find(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) return usage();
      options.sessions.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    } else {
      return usage();
    }
  }

  // Blocked before any service thread starts, so only the wait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  std::string error;
  auto services = tavik::testing::start_local_services(options, error);
  if (!services) {
    std::fprintf(stderr, "tavik-local-services: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", services->base_url().c_str());
  std::fflush(stdout);
  int signal_number = 0;
  sigwait(&stop, &signal_number);
  return 0;
}

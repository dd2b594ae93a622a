// tavik-local-services: serves the loopback fakes on 127.0.0.1 until SIGINT
// or SIGTERM; SIGUSR2 reads the reminders' clock again (see the usage); SIGUSR1
// ends every signed-in session (the applications using
// them are signed out), as revoking an account's sessions would. Prints the
// notification service's address, the demo accounts when there are some, and
// last "listening on <address>" once it accepts requests.
//
// One process serves a state folder: its database journals the requests of
// one set of services. A second start on a folder already served prints the
// serving process's lines instead and waits for its own stop signal, so a
// second window of `./scripts/run --local` talks to the same services. The
// serving process, when told to stop, keeps serving until every such start
// has stopped (a second signal ends it at once).

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "testing/local_services/local_services.h"
#include "testing/local_services/reminder_delivery.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavik-local-services [--port N] [--notification-port N] [--data DIR] [--seed]\n"
               "                            [--session USER_UUID:TOKEN]...\n"
               "  --port     loopback port to listen on (default 0: any free port)\n"
               "  --notification-port  the notification service's port (default 0: any free port);\n"
               "             with --port, services started again come back where the applications look\n"
               "  --data     folder of the lasting state (default: tavik-local-services in the state folder)\n"
               "  --seed     write the demo account and its calendars into an empty folder\n"
               "  --session  a session the calendar service accepts (repeatable)\n"
               "TAVIK_LOCAL_SERVICES_HOLD=OPERATION=FILE[,OPERATION=FILE]... holds each answer to OPERATION\n"
               "while FILE (an absolute path) exists, after applying the request; FILE.arrived names it.\n"
               "TAVIK_LOCAL_SERVICES_FAIL=OPERATION=FILE[,OPERATION=FILE]... refuses OPERATION (HTTP 503,\n"
               "nothing applied) while FILE exists, e.g. HAPI_ListCalendars=/tmp/calendars-down; each refusal\n"
               "adds a line to FILE.refused.\n"
               "TAVIK_LOCAL_SERVICES_RETITLE=FILE: while FILE (an absolute path) exists, the next request is\n"
               "preceded by the owner retitling, from another device, the event titled as FILE's first line to\n"
               "its second line; FILE is then removed.\n"
               "TAVIK_LOCAL_SERVICES_DELETE=FILE: the same, the owner deleting the event titled as FILE's\n"
               "first line.\n"
               "TAVIK_LOCAL_SERVICES_REMINDER_CLOCK=FILE: the reminders' clock runs as many milliseconds ahead\n"
               "of the wall clock (behind when negative) as FILE (an absolute path) says, read at start and\n"
               "again on SIGUSR2; reminders then come due that much sooner.\n"
               "TAVIK_LOCAL_SERVICES_TOKEN_LIFETIME=SECONDS: the identity tokens the services issue last that\n"
               "long instead of an hour (at least 1), so that sign-in refreshes come soon.\n"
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

// What a serving process printed, kept in its state folder while it serves,
// with a first "pid N" line naming it.
std::filesystem::path announcement_path(const std::string& data) {
  return std::filesystem::path(data) / "announcement";
}

// The lead FILE gives the reminders' clock: one signed number of
// milliseconds; none when FILE cannot be read as one.
std::optional<std::int64_t> read_clock_lead(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long lead = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE) return std::nullopt;
  return lead;
}

// Locked shared by every start that uses another process's services.
std::string users_path(const std::string& data) { return (std::filesystem::path(data) / "users.lock").string(); }

bool write_announcement(const std::string& data, const std::string& text) {
  const auto path = announcement_path(data);
  const auto tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string body = "pid " + std::to_string(::getpid()) + "\n" + text;
  const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return written && std::rename(tmp.c_str(), path.c_str()) == 0;
}

// The announcement of the live process serving `data`, without its pid line;
// empty while there is none (not yet written, or left by a process that died).
std::string read_announcement(const std::string& data) {
  std::ifstream in(announcement_path(data));
  std::string first;
  if (!std::getline(in, first) || first.rfind("pid ", 0) != 0) return {};
  char* end = nullptr;
  const long pid = std::strtol(first.c_str() + 4, &end, 10);
  if (pid <= 0 || *end != '\0' || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return {};
  std::stringstream rest;
  rest << in.rdbuf();
  const std::string text = rest.str();
  // Complete only with its last line, the listening one.
  return text.find("listening on ") != std::string::npos && !text.empty() && text.back() == '\n' ? text : std::string();
}

// The lines a start prints, the listening line last: whoever waits for it
// has read the rest.
std::string announcement_text(const tavik::testing::LocalServices& services,
                              const std::optional<tavik::testing::DemoAccount>& demo,
                              const std::filesystem::path& mailbox) {
  std::string text = "notifications on " + services.notification_url() + "\n";
  text += "google on " + services.google_url() + "\n";
  if (demo) {
    text += "demo e-mail: " + demo->email + "\n";
    text += "demo password: " + demo->password + "\n";
    text += "second demo e-mail: " + demo->sharer_email + "\n";
    text += "second demo password: " + demo->sharer_password + "\n";
  }
  text += "mailbox: " + mailbox.string() + "\n";
  text += "listening on " + services.base_url() + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  tavik::testing::LocalServicesOptions options;
  options.deliver_reminders = true;
  std::string data = default_data_dir();
  // OPERATION=FILE[,OPERATION=FILE]... pairs of one switch, each FILE absolute.
  const auto read_pairs = [](const char* variable, auto add) {
    const char* text = std::getenv(variable);
    std::string rest = text ? text : "";
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const std::string item = rest.substr(0, comma);
      rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
      const auto equals = item.find('=');
      if (equals == std::string::npos || equals == 0 || item.compare(equals + 1, 1, "/") != 0) {
        std::fprintf(stderr, "tavik-local-services: %s: \"%s\" is not OPERATION=/FILE\n", variable, item.c_str());
        return false;
      }
      add(item.substr(0, equals), item.substr(equals + 1));
    }
    return true;
  };
  if (!read_pairs("TAVIK_LOCAL_SERVICES_HOLD", [&](std::string operation, std::string file) {
        options.answer_holds.push_back({std::move(operation), std::move(file)});
      }) ||
      !read_pairs("TAVIK_LOCAL_SERVICES_FAIL", [&](std::string operation, std::string file) {
        options.answer_failures.push_back({std::move(operation), std::move(file)});
      })) {
    return 2;
  }
  if (const char* retitle = std::getenv("TAVIK_LOCAL_SERVICES_RETITLE"); retitle && *retitle) {
    if (*retitle != '/') {
      std::fprintf(stderr, "tavik-local-services: TAVIK_LOCAL_SERVICES_RETITLE: \"%s\" is not an absolute path\n",
                   retitle);
      return 2;
    }
    options.event_retitle = retitle;
  }
  if (const char* deletion = std::getenv("TAVIK_LOCAL_SERVICES_DELETE"); deletion && *deletion) {
    if (*deletion != '/') {
      std::fprintf(stderr, "tavik-local-services: TAVIK_LOCAL_SERVICES_DELETE: \"%s\" is not an absolute path\n",
                   deletion);
      return 2;
    }
    options.event_deletion = deletion;
  }
  if (const char* events = std::getenv("TAVIK_LOCAL_GOOGLE_EVENTS"); events && *events) {
    if (*events != '/') {
      std::fprintf(stderr, "tavik-local-services: TAVIK_LOCAL_GOOGLE_EVENTS: \"%s\" is not an absolute path\n", events);
      return 2;
    }
    options.google_events = events;
  }
  if (const char* lifetime = std::getenv("TAVIK_LOCAL_SERVICES_TOKEN_LIFETIME"); lifetime && *lifetime) {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(lifetime, &end, 10);
    if (*end != '\0' || errno == ERANGE || seconds < 1) {
      std::fprintf(stderr, "tavik-local-services: TAVIK_LOCAL_SERVICES_TOKEN_LIFETIME: \"%s\" is not a number of seconds\n",
                   lifetime);
      return 2;
    }
    options.token_lifetime = std::chrono::seconds(seconds);
  }
  std::filesystem::path reminder_clock;
  if (const char* clock = std::getenv("TAVIK_LOCAL_SERVICES_REMINDER_CLOCK"); clock && *clock) {
    if (*clock != '/') {
      std::fprintf(stderr, "tavik-local-services: TAVIK_LOCAL_SERVICES_REMINDER_CLOCK: \"%s\" is not an absolute path\n",
                   clock);
      return 2;
    }
    reminder_clock = clock;
    options.reminder_clock_lead_ms = read_clock_lead(reminder_clock);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed") {
      options.seed = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--port" || arg == "--notification-port") {
      char* end = nullptr;
      const unsigned long port = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || port > 65535) return usage();
      (arg == "--port" ? options.port : options.notification_port) = static_cast<std::uint16_t>(port);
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
  options.mailbox = std::filesystem::path(data) / "mailbox";

  // Blocked before any service thread starts, so only the wait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGUSR1);
  sigaddset(&stop, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  // Held until the process ends; the kernel lets it go however that happens.
  const std::string lock_path = (std::filesystem::path(data) / "serving.lock").string();
  const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) {
    std::fprintf(stderr, "tavik-local-services: cannot open %s: %s\n", lock_path.c_str(), std::strerror(errno));
    return 1;
  }
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      std::fprintf(stderr, "tavik-local-services: cannot lock %s: %s\n", lock_path.c_str(), std::strerror(errno));
      return 1;
    }
    // Another process serves this folder; it announces itself once it listens.
    std::string text;
    for (int i = 0; i < 600 && (text = read_announcement(data)).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (text.empty()) {
      std::fprintf(stderr, "tavik-local-services: %s is served by another process that does not answer\n",
                   data.c_str());
      return 1;
    }
    // Held shared while this start lives: the serving process waits for it.
    const int users = ::open(users_path(data).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (users < 0 || ::flock(users, LOCK_SH) != 0) {
      std::fprintf(stderr, "tavik-local-services: cannot lock %s: %s\n", users_path(data).c_str(), std::strerror(errno));
      return 1;
    }
    std::fprintf(stderr, "tavik-local-services: %s is served already; using those services\n", data.c_str());
    if (options.port != 0 || options.notification_port != 0 || !options.sessions.empty()) {
      std::fprintf(stderr, "tavik-local-services: --port, --notification-port and --session apply to the serving "
                           "process only\n");
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    // Sessions are the serving process's to end; only a stop ends this start.
    int signal_number = 0;
    while (sigwait(&stop, &signal_number) == 0 && (signal_number == SIGUSR1 || signal_number == SIGUSR2)) {
    }
    return 0;
  }
  std::filesystem::remove(announcement_path(data), ec);

  std::string error;
  // A start beside this one prints the announcement, so it follows a demo
  // account's password reset instead of repeating the seed's password.
  std::mutex announcing;
  std::optional<tavik::testing::DemoAccount> announced;
  std::unique_ptr<tavik::testing::LocalServices> services;
  options.observe_demo_accounts = [&](const tavik::testing::DemoAccount& demo) {
    std::lock_guard lock(announcing);
    if (!services || demo == announced) return;
    announced = demo;
    if (!write_announcement(data, announcement_text(*services, announced, options.mailbox))) {
      std::fprintf(stderr, "tavik-local-services: cannot write %s\n", announcement_path(data).c_str());
    }
  };
  std::string text;
  {
    std::lock_guard lock(announcing);
    services = tavik::testing::start_local_services(options, error);
    if (!services) {
      std::fprintf(stderr, "tavik-local-services: %s\n", error.c_str());
      return 1;
    }
    announced = services->demo;
    text = announcement_text(*services, announced, options.mailbox);
    if (!write_announcement(data, text)) {
      std::fprintf(stderr, "tavik-local-services: cannot write %s; a second start will not find these services\n",
                   announcement_path(data).c_str());
    }
  }
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  // SIGUSR1 and SIGUSR2 are asks; any other signal of the set stops.
  const auto asked = [&](int signal_number) {
    if (signal_number == SIGUSR1) {
      services->end_every_session();
    } else if (signal_number == SIGUSR2) {
      if (const auto lead = reminder_clock.empty() ? std::nullopt : read_clock_lead(reminder_clock)) {
        services->reminder_delivery->set_clock_lead(*lead);
      }
    } else {
      return false;
    }
    return true;
  };
  int signal_number = 0;
  while (sigwait(&stop, &signal_number) == 0 && asked(signal_number)) {
  }
  // Starts that use these services still run: serve on until they stop.
  const int users = ::open(users_path(data).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (users >= 0 && ::flock(users, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "tavik-local-services: serving until the other windows close (signal again to stop now)\n");
    const timespec poll{0, 200'000'000};
    while (::flock(users, LOCK_EX | LOCK_NB) != 0) {
      const int got = sigtimedwait(&stop, nullptr, &poll);
      if (got > 0 && !asked(got)) break;
    }
  }
  // Once the announcement is gone, no request writes it again.
  std::unique_ptr<tavik::testing::LocalServices> ending;
  {
    std::lock_guard lock(announcing);
    ending = std::move(services);
  }
  std::filesystem::remove(announcement_path(data), ec);
  return 0;
}

// The window as assistive technology reads it: `./scripts/run --local` on a
// D-Bus session of its own, where the accessibility bus of at-spi2-core is
// started on demand, read and driven by a pyatspi script (atspi_probe.py)
// as a screen reader would: the application is found by its name, every
// control of the sign-in page is an object with a role, a name and its
// states; focus moves and typed text arrive as events; and the Sign In
// button's action signs in as a click would, onto the month page, whose
// controls are named too, whose grid is a table of named days, and where
// the editor, the question closing it and the app menu are read as well.
// The dialogs of the month page's bars, the calendar drawer, the app menu,
// the settings page and the contacts page each open, read and close through
// the actions, and every menu, tab list and dialog on the way has a name,
// the settings and posts pages' tab lists their page's title and a
// contact's More options menu, of named menu items, the button's name;
// then the app menu's language chooser, its list read under its title, puts
// the window in German: the window reads in German and says so in its
// locale, the names read before tell their change, and the window tells the
// old build's children gone and the new build's come.
// On the same kind of session a real screen reader, Orca, speaks the name
// of each control that Tab moves the focus to.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kPython = "/usr/bin/python3";

class AccessibilityWindowRun : public LocalServicesWindowRun {
 protected:
  void TearDown() override {
    LocalServicesWindowRun::TearDown();
    // The session bus ends last: the window and the probe were its clients.
    if (bus_daemon > 0) {
      ::kill(bus_daemon, SIGTERM);
      ::waitpid(bus_daemon, nullptr, 0);
    }
  }

  /// Starts a session bus of the test's own; its address, or empty.
  std::string start_session_bus() {
    int out[2];
    if (::pipe(out) != 0) return {};
    bus_daemon = ::fork();
    if (bus_daemon == 0) {
      ::close(out[0]);
      const std::string fd = "--print-address=" + std::to_string(out[1]);
      ::execl(kBusDaemon, kBusDaemon, "--session", "--nofork", "--nopidfile", fd.c_str(), nullptr);
      std::_Exit(127);
    }
    ::close(out[1]);
    std::string address;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address += c;
    ::close(out[0]);
    return address;
  }

  /// Starts the window on a session bus of the test's own (`bus`), its
  /// AT-SPI bridge on, and waits for the sign-in page.
  ::testing::AssertionResult open_sign_in_page() {
    bus = start_session_bus();
    if (bus.empty()) return ::testing::AssertionFailure() << "the session bus did not start";
    app.env.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus);
    app.env.emplace_back("NO_AT_BRIDGE", "0");
    record_shown_texts();
    start();
    if (!find_window(app)) return ::testing::AssertionFailure() << "no window";
    if (!wait_until([&] { return shows("Sign In"); }, 60s)) {
      return ::testing::AssertionFailure() << "no sign-in page; " << page_state();
    }
    return ::testing::AssertionSuccess();
  }

  pid_t bus_daemon = -1;
  std::string bus;
};

TEST_F(AccessibilityWindowRun, SignInPageIsReadAndDrivenThroughAtSpi) {
  for (const char* needed : {kBusDaemon, kBusLauncher, kPython}) {
    if (!fs::exists(needed)) GTEST_SKIP() << needed << " is missing: install dbus, at-spi2-core and python3-pyatspi";
  }
  if (run_command(std::string(kPython) + " -c 'import pyatspi; print(1)' 2>/dev/null") != "1")
    GTEST_SKIP() << "python3-pyatspi is missing";
  ASSERT_TRUE(open_sign_in_page());

  const std::string probe = std::string(TAVIK_SOURCE_DIR) + "/testing/local_services/tests/atspi_probe.py";
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus + "' timeout 180 " + kPython + " '" + probe +
                              "' 'Sign In' '" + printed["demo e-mail"] + "' '" + printed["demo password"] + "' '" + window +
                              "' 'Add Event' 'Special day' 'Discard' 'App Menu' 'Sign Out' 'Feedback' 'Close' 2>&1";
  std::string said;
  int status = -1;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) said += line;
    status = ::pclose(p);
  }
  ASSERT_TRUE(WIFEXITED(status)) << said;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
  ASSERT_EQ(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find("control: push button 'Sign In'"), std::string::npos) << said;
  EXPECT_NE(said.find("control: text 'E-mail'"), std::string::npos) << said;
  EXPECT_NE(said.find("month cell: "), std::string::npos) << said;
  EXPECT_NE(said.find("control: radio button 'Special day'"), std::string::npos) << said;
  EXPECT_NE(said.find("the app menu: "), std::string::npos) << said;
  EXPECT_NE(said.find("dialog: dialog 'About'"), std::string::npos) << said;
  EXPECT_NE(said.find("dialog: dialog 'Keyboard Shortcuts'"), std::string::npos) << said;
  EXPECT_NE(said.find("dialog: dialog 'Import calendar'"), std::string::npos) << said;
  EXPECT_NE(said.find("the contact's menu: menu 'More options', menu items "), std::string::npos) << said;
  EXPECT_NE(said.find("tab list: page tab list 'Settings'"), std::string::npos) << said;
  EXPECT_NE(said.find("tab list: page tab list 'Posts'"), std::string::npos) << said;
  EXPECT_NE(said.find("the language list: menu 'Language'"), std::string::npos) << said;
  EXPECT_NE(said.find("the window told "), std::string::npos) << said;
  EXPECT_NE(said.find("the window's locale: en_GB, then de_DE"), std::string::npos) << said;
  EXPECT_NE(said.find("the language switched through the actions"), std::string::npos) << said;
  // What the action did is what a click does: the window leaves the sign-in page.
  EXPECT_TRUE(wait_until([&] { return !shows("Forgot Password?"); }, 60s)) << page_state();
  // The probe has gone and nobody listens any more: on the bus or not, a
  // page at rest draws nothing.
  EXPECT_TRUE(app.wait_idle()) << "the month page kept drawing on the accessibility bus";
}

// What assistive technology and the keyboard reach is what the window
// shows: a probe (shown_tree_probe.py) walks every page and dialog over the
// accessibility bus, each tab of each tab list in turn, and finds no object
// showing or focusable outside the window or in a tab not shown, none
// unnamed, and no such stop as Tab goes round the focus order; on the
// sign-in page the password field's eye is a named toggle button inside the
// field and the stop Tab goes to from it.
class ShownTreeWindowRun : public AccessibilityWindowRun {};

TEST_F(ShownTreeWindowRun, EveryPageAndDialogShowsAssistiveTechnologyOnlyWhatTheWindowShows) {
  for (const char* needed : {kBusDaemon, kBusLauncher, kPython}) {
    if (!fs::exists(needed)) GTEST_SKIP() << needed << " is missing: install dbus, at-spi2-core and python3-pyatspi";
  }
  if (run_command(std::string(kPython) + " -c 'import pyatspi; print(1)' 2>/dev/null") != "1")
    GTEST_SKIP() << "python3-pyatspi is missing";
  ASSERT_TRUE(open_sign_in_page());
  const std::string probe = std::string(TAVIK_SOURCE_DIR) + "/testing/local_services/tests/shown_tree_probe.py";
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus + "' timeout 540 " + kPython + " '" + probe +
                              "' 'Sign In' '" + printed["demo e-mail"] + "' '" + printed["demo password"] + "' '" +
                              window + "' 2>&1";
  std::string said;
  int status = -1;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, p)) said += line;
    status = ::pclose(p);
  }
  ASSERT_TRUE(WIFEXITED(status)) << said;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
  ASSERT_EQ(WEXITSTATUS(status), 0) << said;
  // The walk went where the tabs are: the editor's, the contacts' and the
  // notifications'; the password field's eye was read and Tab reached it.
  for (const char* walked : {"walked the dialog 'Add Event', tab 'Reminders'", "walked the page 'Contacts', tab 'Requests'",
                             "walked the page 'Notifications', tab 'System'", "Tab walked the month page",
                             "the sign-in page's eye: toggle button 'Show password' in password text 'Password', "
                             "the Tab stop after it"}) {
    EXPECT_NE(said.find(walked), std::string::npos) << walked << "\n" << said;
  }
}

// A screen reader on the window's session: Debian's Orca, speaking through
// speech-dispatcher with espeak-ng, says the name of each control that Tab
// moves the focus to. What it speaks is read from its debug log, whose
// "SPEECH OUTPUT:" lines it writes as it hands each text to the speech
// server; the server's own log shows espeak-ng's sound for it.

constexpr const char* kOrca = "/usr/bin/orca";
constexpr const char* kUnshare = "/usr/bin/unshare";

/// One Orca, in a process-id namespace of its own: Orca will not start
/// beside another Orca of the same user (and its --replace kills that one,
/// a person's own screen reader included), so in the namespace it sees only
/// itself, and the speech server it starts ends with it when the namespace
/// does.
struct ScreenReaderRun {
  /// The unshare process, until it is reaped.
  mutable pid_t unshare = -1;
  std::filesystem::path folder;

  ScreenReaderRun() = default;
  ScreenReaderRun(const ScreenReaderRun&) = delete;
  ScreenReaderRun& operator=(const ScreenReaderRun&) = delete;
  ~ScreenReaderRun() {
    if (unshare <= 0) return;
    // Orca's end ends the namespace, the speech server in it too, and then
    // unshare, which waits for it (and ignores SIGTERM while it does).
    // Should Orca not be found, unshare's own end takes it (--kill-child).
    std::ifstream children("/proc/" + std::to_string(unshare) + "/task/" + std::to_string(unshare) + "/children");
    pid_t orca = 0;
    if (children >> orca && orca > 0) {
      ::kill(orca, SIGKILL);
    } else {
      ::kill(unshare, SIGKILL);
    }
    ::waitpid(unshare, nullptr, 0);
  }

  std::filesystem::path log() const { return folder / "orca-debug.out"; }
  std::filesystem::path output() const { return folder / "orca-output.txt"; }
  std::filesystem::path speech_server_log() const {
    return folder / "run" / "speech-dispatcher" / "log" / "speech-dispatcher.log";
  }

  /// Starts Orca on `bus` with its settings, speech server and logs under
  /// `under`, as a user's first run with speech on and braille off.
  bool start(const std::filesystem::path& under, const std::string& bus) {
    namespace fs = std::filesystem;
    folder = under;
    const fs::path data = folder / "data", config = folder / "config", runtime = folder / "run";
    std::error_code failed;
    for (const fs::path& made : {data / "orca", config / "speech-dispatcher", runtime}) {
      fs::create_directories(made, failed);
      if (failed) return false;
    }
    // speech-dispatcher keeps its socket there and wants it the user's alone.
    fs::permissions(runtime, fs::perms::owner_all, failed);
    std::ofstream(data / "orca" / "user-settings.conf")
        << R"({"general": {"enableSpeech": true, "speechServerFactory": "speechdispatcherfactory",)"
           R"( "enableBraille": false, "enableSound": false},)"
           R"( "pronunciations": {}, "keybindings": {}, "profiles": {"default": {"profile": ["Default", "default"]}}})"
        << "\n";
    // Orca writes its log through a buffered file: a line it has spoken can
    // sit there unwritten for as long as nothing else happens. Its hook for
    // a user's own code, run once the log is open, has each line written out
    // as it ends.
    std::ofstream(data / "orca" / "orca-customizations.py")
        << "from orca import debug\nif debug.debugFile:\n    debug.debugFile.reconfigure(line_buffering=True)\n";
    // The speech server Orca starts plays espeak-ng's sound through libao's
    // null device: on a machine without sound its first utterance finds no
    // audio, and Orca waits on it for ever, speaking no more. Its log tells
    // what it played.
    std::ofstream(config / "speech-dispatcher" / "speechd.conf")
        << "AudioOutputMethod \"libao\"\nAddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
           "DefaultModule espeak-ng\nLogLevel 4\n";
    std::ofstream(folder / ".libao") << "default_driver=null\n";
    const std::string out = output().string(), debug_file = "--debug-file=" + log().string();
    unshare = ::fork();
    if (unshare == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::setenv("HOME", folder.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      ::setenv("XDG_DATA_HOME", data.c_str(), 1);
      ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
      // Orca reads and writes the desktop's accessibility settings: kept in
      // memory, a run leaves the user's own as they were.
      ::setenv("GSETTINGS_BACKEND", "memory", 1);
      // One language for what Orca adds to the names, whatever the machine's.
      ::setenv("LC_ALL", "C.UTF-8", 1);
      // A user other than root makes the namespace inside a user namespace
      // of its own, where it stays itself.
      std::vector<const char*> argv{kUnshare};
      if (::getuid() != 0) {
        argv.push_back("--user");
        argv.push_back("--map-current-user");
      }
      for (const char* arg : {"--pid", "--fork", "--mount-proc", "--kill-child", kOrca, debug_file.c_str()})
        argv.push_back(arg);
      argv.push_back(nullptr);
      ::execv(kUnshare, const_cast<char* const*>(argv.data()));
      std::_Exit(127);
    }
    return unshare > 0;
  }

  /// What Orca has spoken so far, an utterance a line, oldest first.
  std::vector<std::string> spoken() const {
    constexpr std::string_view kMarker = "SPEECH OUTPUT: '";
    std::vector<std::string> out;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find(kMarker);
      if (at == std::string::npos) continue;
      std::string text = line.substr(at + kMarker.size());
      // The text ends at the quote before the voice Orca names after it.
      const auto voice = text.rfind("'{");
      text.erase(voice != std::string::npos ? voice : text.rfind('\''));
      out.push_back(text);
    }
    return out;
  }
  /// Whether Orca spoke, from its `from`th utterance on, one that begins
  /// with `name` and a space (the role follows, in Orca's language).
  bool spoke(const std::string& name, std::size_t from = 0) const {
    const auto said = spoken();
    return std::any_of(said.begin() + std::min(from, said.size()), said.end(),
                       [&](const std::string& s) { return s.starts_with(name + " "); });
  }
  /// What it spoke, and on what it ended if it did, for a failure's message.
  std::string report() const {
    std::string all;
    for (const std::string& line : spoken()) all += "  " + line + "\n";
    if (all.empty()) all = "  (nothing)\n";
    if (unshare > 0 && ::waitpid(unshare, nullptr, WNOHANG) == unshare) {
      unshare = -1;
      std::ifstream in(output());
      all += "Orca ended:\n" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }
};

TEST_F(AccessibilityWindowRun, ScreenReaderSpeaksEachControlTabFocuses) {
  for (const char* needed : {kOrca, kUnshare}) {
    if (!fs::exists(needed)) GTEST_SKIP() << needed << " is missing: install Debian's orca";
  }
  ASSERT_TRUE(open_sign_in_page());

  ScreenReaderRun reader;
  ASSERT_TRUE(reader.start(dir / "screen-reader", bus)) << "Orca did not start";
  // Once Orca follows the session it names the window it finds active.
  ASSERT_TRUE(wait_until([&] { return reader.spoke("tavik.cal"); }, 20s))
      << "Orca did not name the window; it spoke:\n" << reader.report();
  run_command("xdotool windowfocus --sync " + window);
  // The sign-in page's focus order from a window that has none yet: the
  // app bar's menu, then the form's fields.
  for (const char* focused : {"App Menu", "E-mail", "Password"}) {
    const std::size_t before = reader.spoken().size();
    key("Tab");
    ASSERT_TRUE(wait_until([&] { return reader.spoke(focused, before); }, 10s))
        << "Orca did not speak \"" << focused << "\" after Tab; it spoke:\n" << reader.report();
  }
  // espeak-ng made the sound of what Orca spoke, and the server played it.
  std::string server_log;
  EXPECT_TRUE(wait_until(
      [&] {
        std::ifstream in(reader.speech_server_log());
        server_log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return server_log.find("samples to audio") != std::string::npos;
      },
      5s))
      << "the speech server played nothing; its log ends:\n"
      << server_log.substr(server_log.size() - std::min<std::size_t>(server_log.size(), 2000));
}

}  // namespace
}  // namespace tavik::testing

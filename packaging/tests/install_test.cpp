// `cmake --install` into a prefix of its own, as a user or a package would
// install the program: every file lands where the GNU install directories
// put it, the desktop entry and the metainfo pass their validators, the
// installed program, started with the source and build folders hidden,
// presents its sign-in form, and its window is the desktop entry's. The
// Debian package `cpack` makes holds the same files and passes lintian.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kBuild = TAVIK_BUILD_DIR;
const fs::path kSource = TAVIK_SOURCE_DIR;
const std::string kId = TAVIK_APP_ID;

// Runs `command` through the shell; its exit status and what it printed.
std::pair<int, std::string> run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Whether `program` is on the path.
bool installed_tool(const char* program) { return run(std::string("command -v ") + program).first == 0; }

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class InstalledProgram : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kBuild / "app" / "tavikcal")) return;  // a build of the tests alone
    char pattern[] = "/tmp/tavikcal-install-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    root = pattern;
    const auto [status, out] = run("cmake --install " + quoted(kBuild) + " --prefix " + quoted(root / "usr"));
    installed = status == 0;
    install_log = out;
  }
  static void TearDownTestSuite() {
    if (root.empty()) return;
    // A file of the program's shader cache can vanish while the folder is
    // walked (the cache renames its temporary files into place); walk again.
    std::error_code ec;
    for (int i = 0; i < 5 && fs::remove_all(root, ec) == static_cast<std::uintmax_t>(-1); ++i) {
    }
  }
  void SetUp() override {
    if (!fs::exists(kBuild / "app" / "tavikcal")) GTEST_SKIP() << "the application is not built here";
    ASSERT_TRUE(installed) << install_log;
  }
  static fs::path prefix() { return root / "usr"; }

  static inline fs::path root;
  static inline bool installed = false;
  static inline std::string install_log;
};

TEST_F(InstalledProgram, EveryFileLandsInItsInstallDirectoryAndTheDesktopFilesValidate) {
  for (const fs::path& file :
       {fs::path("bin/tavikcal"), fs::path("bin/tavikcal-local"), fs::path("libexec/tavikcal/tavik-local-services"),
        fs::path("libexec/tavikcal/run-local-services"), fs::path("share/applications") / (kId + ".desktop"),
        fs::path("share/metainfo") / (kId + ".metainfo.xml"),
        fs::path("share/icons/hicolor/scalable/apps") / (kId + ".svg")}) {
    EXPECT_TRUE(fs::exists(prefix() / file)) << file;
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const fs::path png = prefix() / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
                         "apps" / (kId + ".png");
    const auto [status, out] = run("file " + quoted(png));
    EXPECT_NE(out.find(std::to_string(size) + " x " + std::to_string(size)), std::string::npos) << out;
  }

  const fs::path desktop = prefix() / "share/applications" / (kId + ".desktop");
  const auto [desktop_status, desktop_out] = run("desktop-file-validate " + quoted(desktop));
  EXPECT_EQ(desktop_status, 0) << desktop_out;
  EXPECT_TRUE(desktop_out.empty()) << desktop_out;
  // The comment in each language comes from the text table.
  const std::string entry = read(desktop);
  EXPECT_NE(entry.find("Exec=tavikcal %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=text/calendar;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Comment[de]=Ihr Kalender, Ihre Erinnerungen und täglichen Gewohnheiten\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("GenericName[ru]=Календарь\n"), std::string::npos) << entry;

  const auto [meta_status, meta_out] =
      run("appstreamcli validate --no-net " + quoted(prefix() / "share/metainfo" / (kId + ".metainfo.xml")));
  EXPECT_EQ(meta_status, 0) << meta_out;
}

// The installed program, started signed out (every service refused at once)
// with a home of its own: `command` runs through the shell, `environment`
// added. The child leads a process group of its own.
pid_t start_installed(const fs::path& root, const std::string& command,
                      const std::vector<std::pair<std::string, std::string>>& environment) {
  const fs::path home = root / "home";
  fs::create_directories(home);
  const pid_t child = ::fork();
  if (child != 0) {
    if (child > 0) ::setpgid(child, child);
    return child;
  }
  ::setpgid(0, 0);
  ::chdir(root.c_str());
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  for (const char* name :
       {"TAVIKCAL_SERVICE_BASE", "TAVIKCAL_IDENTITY_BASE", "TAVIKCAL_NOTIFICATION_BASE", "TAVIKCAL_GOOGLE_BASE"}) {
    ::setenv(name, "http://127.0.0.1:9", 1);
  }
  for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
  ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  std::_Exit(127);
}

// Waits until a presented frame held the sign-in form (the first-frames file
// says so) or the child ended; `also` is asked on each round as well.
std::string wait_for_sign_in_form(pid_t child, const fs::path& first, const std::function<void()>& also = {}) {
  bool form = false, ended = false;
  const auto until = std::chrono::steady_clock::now() + 120s;
  while (!form && !ended && std::chrono::steady_clock::now() < until) {
    form = read(first).find("form ") != std::string::npos;
    ended = ::waitpid(child, nullptr, WNOHANG) == child;
    if (also) also();
    if (!form && !ended) std::this_thread::sleep_for(50ms);
  }
  if (form) return {};
  return ended ? "the installed program ended before its sign-in form was presented"
               : "no presented frame held the sign-in form";
}

void stop(pid_t child) {
  if (::waitpid(child, nullptr, WNOHANG) == child) return;
  ::kill(-child, SIGTERM);
  ::waitpid(child, nullptr, 0);
}

TEST_F(InstalledProgram, StartedWithTheSourceAndBuildFoldersHiddenItPresentsItsSignInForm) {
  // A mount namespace of its own hides the source folder (and the build
  // folder in it) behind an empty one: the installed program must need
  // neither. Without root, a user namespace of its own allows the mounts.
  const std::string mounts = "mount -t tmpfs none " + quoted(kSource) +
                             (kBuild.string().starts_with(kSource.string() + "/")
                                  ? std::string()
                                  : " && mount -t tmpfs none " + quoted(kBuild)) +
                             " && test ! -e " + quoted(kSource / "CMakeLists.txt");
  const std::string unshare = ::geteuid() == 0 ? "unshare -m" : "unshare -r -m";
  if (const auto [status, out] = run(unshare + " sh -c \"" + mounts + "\""); status != 0) {
    GTEST_SKIP() << "the source folder cannot be hidden here (" << unshare << ": " << out << ")";
  }
  const fs::path first = root / "first-frames-hidden";
  const pid_t child =
      start_installed(root, unshare + " sh -c \"" + mounts + " && exec \\\"\\$0\\\"\" " + quoted(prefix() / "bin/tavikcal"),
                      {{"TAVIKCAL_FIRST_FRAMES_FILE", first.string()}});
  ASSERT_GT(child, 0);
  const std::string failure = wait_for_sign_in_form(child, first);
  stop(child);
  EXPECT_TRUE(failure.empty()) << failure;
}

// The startup notice messages a launcher's shell reads on the root window,
// each put together from its 20-byte pieces.
class StartupNotices {
 public:
  StartupNotices() : m_display(::XOpenDisplay(nullptr)) {
    if (!m_display) return;
    m_begin = ::XInternAtom(m_display, "_NET_STARTUP_INFO_BEGIN", False);
    m_more = ::XInternAtom(m_display, "_NET_STARTUP_INFO", False);
    ::XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    ::XSync(m_display, False);
  }
  ~StartupNotices() {
    if (m_display) ::XCloseDisplay(m_display);
  }
  explicit operator bool() const { return m_display != nullptr; }

  // Reads what has arrived, waiting for it at most a moment.
  void take() {
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(m_display), &fds);
    timeval wait{0, 50'000};
    if (!::XPending(m_display)) ::select(ConnectionNumber(m_display) + 1, &fds, nullptr, nullptr, &wait);
    while (::XPending(m_display)) {
      XEvent event;
      ::XNextEvent(m_display, &event);
      if (event.type != ClientMessage || event.xclient.format != 8) continue;
      if (event.xclient.message_type == m_begin) m_partial.clear();
      else if (event.xclient.message_type != m_more) continue;
      const char* bytes = event.xclient.data.b;
      const std::size_t length = std::find(bytes, bytes + 20, '\0') - bytes;
      m_partial.append(bytes, length);
      if (length < 20) messages.push_back(std::exchange(m_partial, std::string()));
    }
  }

  std::vector<std::string> messages;

 private:
  Display* m_display;
  Atom m_begin = None, m_more = None;
  std::string m_partial;
};

// The value of `key=` in the desktop entry, empty when it has none.
std::string entry_value(const std::string& entry, const std::string& key) {
  const auto at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 2;
  return entry.substr(start, entry.find('\n', start) - start);
}

TEST_F(InstalledProgram, ItsWindowIsTheDesktopEntrysAndEndsTheLaunchersStartupNotice) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display to start the program on";
  for (const char* tool : {"xprop", "xdotool"}) {
    if (!installed_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // A shell matches a window to its launcher by the entry's StartupWMClass,
  // else by the entry's name.
  const std::string entry = read(prefix() / "share/applications" / (kId + ".desktop"));
  std::string wm_class = entry_value(entry, "StartupWMClass");
  if (wm_class.empty()) wm_class = kId;

  StartupNotices notices;
  ASSERT_TRUE(notices) << "the display cannot be opened";
  const std::string id = "tavikcal-test-" + std::to_string(::getpid()) + "_TIME0";
  const fs::path first = root / "first-frames-launched";
  const pid_t child = start_installed(root, "exec " + quoted(prefix() / "bin/tavikcal"),
                                      {{"TAVIKCAL_FIRST_FRAMES_FILE", first.string()}, {"DESKTOP_STARTUP_ID", id}});
  ASSERT_GT(child, 0);
  const std::string failure = wait_for_sign_in_form(child, first, [&] { notices.take(); });
  std::string window;
  for (const auto until = std::chrono::steady_clock::now() + 30s;
       failure.empty() && window.empty() && std::chrono::steady_clock::now() < until;) {
    window = run("xdotool search --onlyvisible --pid " + std::to_string(child) + " | head -n 1").second;
    window.erase(window.find_last_not_of("\n") + 1);
    notices.take();
  }
  const std::string classes = window.empty() ? "" : run("xprop -id " + window + " WM_CLASS").second;
  const std::string marked = window.empty() ? "" : run("xprop -id " + window + " _NET_STARTUP_ID").second;
  notices.take();
  stop(child);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_FALSE(window.empty()) << "no shown window of the program";
  // Both its instance name and its class: shells read either.
  EXPECT_EQ(classes, "WM_CLASS(STRING) = \"" + wm_class + "\", \"" + wm_class + "\"\n");
  EXPECT_EQ(marked, "_NET_STARTUP_ID(UTF8_STRING) = \"" + id + "\"\n");
  std::string seen;
  for (const std::string& message : notices.messages) seen += "\n  " + message;
  EXPECT_NE(std::find(notices.messages.begin(), notices.messages.end(), "remove: ID=" + id), notices.messages.end())
      << "the launcher's startup notice was not ended; the notices seen:" << seen;
}

// The Debian package `cpack -G DEB` makes from the build folder: the one
// CTest made before the suite (in TAVIK_PACKAGE_DIR), else one made once for
// the suite in a folder of its own.
class DebianPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kBuild / "app" / "tavikcal") || !installed_tool("dpkg-deb")) return;
    int status = 0;
    if (const char* made = std::getenv("TAVIK_PACKAGE_DIR")) {
      folder = made;
      cpack_log = "the package was to be made in " + folder.string();
    } else {
      char pattern[] = "/tmp/tavikcal-package-XXXXXX";
      if (!::mkdtemp(pattern)) return;
      folder = own_folder = pattern;
      std::tie(status, cpack_log) =
          run("cpack -G DEB -B " + quoted(folder) + " --config " + quoted(kBuild / "CPackConfig.cmake"));
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (status == 0 && name.starts_with("tavikcal_") && name.ends_with(".deb")) deb = entry.path();
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!own_folder.empty()) fs::remove_all(own_folder, ec);
  }
  void SetUp() override {
    if (!fs::exists(kBuild / "app" / "tavikcal")) GTEST_SKIP() << "the application is not built here";
    if (!installed_tool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
    ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << cpack_log;
  }
  static inline fs::path folder, own_folder, deb;
  static inline std::string cpack_log;
};

TEST_F(DebianPackage, HoldsTheProgramTheDesktopEntryTheIconsAndTheMetainfo) {
  const auto [status, contents] = run("dpkg-deb --contents " + quoted(deb));
  ASSERT_EQ(status, 0) << contents;
  for (const std::string& path :
       {std::string("./usr/bin/tavikcal\n"), std::string("./usr/bin/tavikcal-local\n"),
        "./usr/share/applications/" + kId + ".desktop\n", "./usr/share/icons/hicolor/48x48/apps/" + kId + ".png\n",
        "./usr/share/icons/hicolor/scalable/apps/" + kId + ".svg\n", "./usr/share/metainfo/" + kId + ".metainfo.xml\n",
        std::string("./usr/share/doc/tavikcal/copyright\n"), std::string("./usr/share/doc/tavikcal/changelog.gz\n"),
        std::string("./usr/share/man/man1/tavikcal.1.gz\n"), std::string("./usr/share/man/man1/tavikcal-local.1.gz\n")}) {
    EXPECT_NE(contents.find(path), std::string::npos) << path;
  }
  const auto [info_status, info] = run("dpkg-deb --field " + quoted(deb) + " Depends");
  // The libraries it opens when first needed are among the dependencies.
  for (const char* package : {"libsdl2-2.0-0", "libcurl4", "libcairo2", "librsvg2-2"}) {
    EXPECT_NE(info.find(package), std::string::npos) << info;
  }
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
  if (!installed_tool("lintian")) GTEST_SKIP() << "lintian is not installed";
  const auto [status, out] = run("lintian --fail-on error,warning " + quoted(deb));
  EXPECT_EQ(status, 0) << out;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
}

TEST_F(DebianPackage, TheChangelogsLatestEntryIsThePackagesVersion) {
  if (!installed_tool("dpkg-parsechangelog")) GTEST_SKIP() << "dpkg-parsechangelog is not installed";
  const std::string version = run("dpkg-deb --field " + quoted(deb) + " Version").second;
  const auto [status, latest] = run("dpkg-deb --fsys-tarfile " + quoted(deb) +
                                    " | tar -xOf - ./usr/share/doc/tavikcal/changelog.gz | gzip -dc"
                                    " | dpkg-parsechangelog -l - -S Version");
  ASSERT_EQ(status, 0) << latest;
  EXPECT_EQ(latest, version);
}

}  // namespace

// `cmake --install` into a prefix of its own, as a user or a package would
// install the program: every file lands where the GNU install directories
// put it, the desktop entry and the metainfo pass their validators, and the
// installed program, started with the source and build folders hidden,
// presents its sign-in form.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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

TEST_F(InstalledProgram, StartedWithTheSourceAndBuildFoldersHiddenItPresentsItsSignInForm) {
  const fs::path home = root / "home";
  fs::create_directories(home);
  const fs::path first = root / "first-frames";
  // A mount namespace of its own hides the source folder (and the build
  // folder in it) behind an empty one: the installed program must need
  // neither.
  const std::string hide = run("unshare -m true").first == 0
                               ? "unshare -m sh -c 'mount -t tmpfs none " + kSource.string() +
                                     (kBuild.string().starts_with(kSource.string() + "/")
                                          ? std::string()
                                          : " && mount -t tmpfs none " + kBuild.string()) +
                                     " && exec \"$0\"' "
                               : std::string();
  if (hide.empty()) RecordProperty("source_hidden", "no: mount namespaces are not allowed here");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setpgid(0, 0);
    ::chdir(root.c_str());
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    ::setenv("TAVIKCAL_FIRST_FRAMES_FILE", first.c_str(), 1);
    // Every service refused at once: a signed-out start.
    for (const char* name :
         {"TAVIKCAL_SERVICE_BASE", "TAVIKCAL_IDENTITY_BASE", "TAVIKCAL_NOTIFICATION_BASE", "TAVIKCAL_GOOGLE_BASE"}) {
      ::setenv(name, "http://127.0.0.1:9", 1);
    }
    const std::string command = hide + quoted(prefix() / "bin/tavikcal");
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::setpgid(child, child);
  bool form = false, ended = false;
  const auto until = std::chrono::steady_clock::now() + 120s;
  while (!form && !ended && std::chrono::steady_clock::now() < until) {
    form = read(first).find("form ") != std::string::npos;
    ended = ::waitpid(child, nullptr, WNOHANG) == child;
    if (!form && !ended) std::this_thread::sleep_for(50ms);
  }
  if (!ended) {
    ::kill(-child, SIGTERM);
    ::waitpid(child, nullptr, 0);
  }
  EXPECT_TRUE(form) << (ended ? "the installed program ended before its sign-in form was presented"
                              : "no presented frame held the sign-in form");
}

// A package built in the build folder (`cpack -G DEB`) holds the same files.
TEST(DebianPackage, HoldsTheProgramTheDesktopEntryTheIconsAndTheMetainfo) {
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(kBuild)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("tavikcal_") && name.ends_with(".deb")) deb = entry.path();
  }
  if (deb.empty()) GTEST_SKIP() << "no package was built (cpack -G DEB in the build folder)";
  const auto [status, contents] = run("dpkg-deb --contents " + quoted(deb));
  ASSERT_EQ(status, 0) << contents;
  for (const std::string& file :
       {std::string("./usr/bin/tavikcal\n"), "./usr/share/applications/" + kId + ".desktop\n",
        "./usr/share/icons/hicolor/48x48/apps/" + kId + ".png\n",
        "./usr/share/icons/hicolor/scalable/apps/" + kId + ".svg\n", "./usr/share/metainfo/" + kId + ".metainfo.xml\n"}) {
    EXPECT_NE(contents.find(file), std::string::npos) << file;
  }
  const auto [info_status, info] = run("dpkg-deb --field " + quoted(deb) + " Depends");
  // The libraries it opens when first needed are among the dependencies.
  for (const char* package : {"libsdl2-2.0-0", "libcurl4", "libcairo2", "librsvg2-2"}) {
    EXPECT_NE(info.find(package), std::string::npos) << info;
  }
}

}  // namespace

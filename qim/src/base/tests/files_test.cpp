#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/app_dirs.h"
#include "base/atomic_file.h"

namespace qim::base {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/tavik-base-XXXXXX";
    m_path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(m_path); }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { m_had ? ::setenv(m_name, m_old.c_str(), 1) : ::unsetenv(m_name); }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

TEST(AppDirs, FollowTheVariablesInOrder) {
  ScopedEnv home("HOME", "/home/u");
  {
    ScopedEnv a("APPDATA", "/win/roaming"), l("LOCALAPPDATA", "/win/local");
    ScopedEnv x("XDG_DATA_HOME", "/xdg/data"), s("XDG_STATE_HOME", "/xdg/state");
    EXPECT_EQ(app_data_dir().value(), "/win/roaming");
    EXPECT_EQ(local_app_data_dir().value(), "/win/local");
  }
  {
    ScopedEnv a("APPDATA", nullptr), l("LOCALAPPDATA", nullptr);
    ScopedEnv x("XDG_DATA_HOME", "/xdg/data"), s("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(app_data_dir().value(), "/xdg/data");
    EXPECT_EQ(local_app_data_dir().value(), "/home/u/.local/state");
  }
  {
    ScopedEnv a("APPDATA", nullptr), x("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(app_data_dir().value(), "/home/u/.local/share");
  }
}

// Without a home there is no private place: never a shared one like /tmp.
TEST(AppDirs, WithoutAHomeTheFoldersAreUnknown) {
  ScopedEnv a("APPDATA", nullptr), l("LOCALAPPDATA", nullptr);
  ScopedEnv x("XDG_DATA_HOME", nullptr), s("XDG_STATE_HOME", nullptr);
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    SCOPED_TRACE(home ? home : "unset");
    ScopedEnv h("HOME", home);
    auto data = app_data_dir();
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().message, "The data folder is unknown: set HOME (or APPDATA or XDG_DATA_HOME).");
    auto state = local_app_data_dir();
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().message, "The data folder is unknown: set HOME (or LOCALAPPDATA or XDG_STATE_HOME).");
  }
}

TEST(AppDirs, AnExistingFolderOthersMayWriteIsRefused) {
  TempDir tmp;
  struct Case {
    const char* name;
    fs::perms mode;
    bool accepted;
  };
  const Case cases[] = {
      {"private", fs::perms::owner_all, true},
      {"readable by all", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, true},
      {"group-writable", fs::perms::owner_all | fs::perms::group_write, false},
      {"world-writable", fs::perms::all, false},
      {"sticky and world-writable", fs::perms::all | fs::perms::sticky_bit, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = tmp.path() / c.name;
    fs::create_directory(dir);
    fs::permissions(dir, c.mode);
    EXPECT_EQ(ensure_private_dir(dir).has_value(), c.accepted);
    EXPECT_EQ(check_private_dir(dir).has_value(), c.accepted);
  }
  EXPECT_EQ(check_private_dir(tmp.path() / "absent").value(), PrivateDirState::Missing);
}

TEST(AppDirs, PrivateDirIsCreatedWithMode0700AndRefusesLinks) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "a" / "b";
  ASSERT_TRUE(ensure_private_dir(dir));
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(ensure_private_dir(dir));  // idempotent

  fs::create_directory_symlink(dir, tmp.path() / "link");
  EXPECT_FALSE(ensure_private_dir(tmp.path() / "link"));
}

// Every store opens its folder with ensure_private_dir; inside a data folder
// that checks each folder from the data folder down, so a folder planted at
// any level is refused and nothing is made or written through it. The data
// folder itself may be a link or shared with the user's group, but not
// written by anyone.
TEST(AppDirs, AStoreFolderInsideADataFolderIsCheckedFromTheDataFolderDown) {
  struct Case {
    const char* name;
    // Plants something in the data folder `data`; `elsewhere` is a folder outside it.
    void (*plant)(const fs::path& data, const fs::path& elsewhere);
    bool accepted;
    // Where the refusal lies below the data folder ("" the data folder itself), and why.
    const char* refused_at = nullptr;
    FolderRefusal why = FolderRefusal::Unopened;
  };
  const Case cases[] = {
      {"nothing planted", [](const fs::path&, const fs::path&) {}, true},
      {"data folder readable by all", [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms(0755)); },
       true},
      {"data folder shared with the group", [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms(0775)); },
       true},
      {"data folder of mode 0777", [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms::all); }, false, "",
       FolderRefusal::WritableByOthers},
      {"the program's folder a link elsewhere",
       [](const fs::path& d, const fs::path& e) { fs::create_directory_symlink(e, d / "app"); }, false, "app",
       FolderRefusal::SymbolicLink},
      {"the program's folder of mode 0777",
       [](const fs::path& d, const fs::path&) {
         fs::create_directory(d / "app");
         fs::permissions(d / "app", fs::perms::all);
       },
       false, "app", FolderRefusal::WritableByOthers},
      {"the store's own folder a link elsewhere",
       [](const fs::path& d, const fs::path& e) {
         fs::create_directory(d / "app");
         fs::permissions(d / "app", fs::perms::owner_all);
         fs::create_directory_symlink(e, d / "app" / "store");
       },
       false, "app/store", FolderRefusal::SymbolicLink},
      {"the program's folder of another user",
       [](const fs::path& d, const fs::path&) {
         fs::create_directory(d / "app");
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown((d / "app").c_str(), 65534, 65534), 0);
         }
       },
       ::geteuid() != 0, ::geteuid() != 0 ? nullptr : "app", FolderRefusal::OtherUsers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path data = tmp.path() / "data", elsewhere = tmp.path() / "elsewhere";
    fs::create_directory(data);
    fs::create_directory(elsewhere);
    fs::permissions(data, fs::perms::owner_all);
    ScopedEnv a("APPDATA", data.c_str()), l("LOCALAPPDATA", (tmp.path() / "state").c_str());
    c.plant(data, elsewhere);
    const fs::path store = data / "app" / "store" / "account";
    // What the user is told names the folder the check refuses, and why.
    const auto refused = refused_folder_below(data, store);
    ASSERT_EQ(refused.has_value(), c.refused_at != nullptr);
    if (refused) {
      EXPECT_EQ(refused->folder, c.refused_at[0] ? data / c.refused_at : data);
      EXPECT_EQ(refused->why, c.why);
    }
    EXPECT_EQ(ensure_private_dir(store).has_value(), c.accepted);
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is made through a planted link";
    if (!c.accepted) {
      EXPECT_FALSE(fs::exists(store));
    }
  }
}

TEST(AtomicFile, WritesReadsAndReportsMissing) {
  TempDir tmp;
  const fs::path file = tmp.path() / "f";
  auto missing = read_file(file, 1 << 20);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().not_found);

  ASSERT_TRUE(write_file_atomic(file, "one"));
  ASSERT_TRUE(write_file_atomic(file, "two"));
  EXPECT_EQ(*read_file(file, 1 << 20), "two");
  EXPECT_FALSE(fs::exists(temp_sibling(file)));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, NeverFollowsALinkAndLeavesNoTempOnFailure) {
  TempDir tmp;
  const fs::path victim = tmp.path() / "victim";
  ASSERT_TRUE(write_file_atomic(victim, "keep"));
  fs::create_symlink(victim, tmp.path() / "link");
  EXPECT_FALSE(write_file_atomic(tmp.path() / "link", "evil"));
  EXPECT_EQ(*read_file(victim, 1 << 20), "keep");
  EXPECT_FALSE(read_file(tmp.path() / "link", 1 << 20));

  // A planted link at the ".tmp" name is replaced, not written through.
  fs::create_symlink(victim, temp_sibling(tmp.path() / "g"));
  ASSERT_TRUE(write_file_atomic(tmp.path() / "g", "new"));
  EXPECT_EQ(*read_file(victim, 1 << 20), "keep");

  // Writing into a missing folder fails and leaves nothing behind.
  EXPECT_FALSE(write_file_atomic(tmp.path() / "nope" / "x", "data"));
  EXPECT_FALSE(fs::exists(tmp.path() / "nope"));
}

// Something other than a regular file at a record's path, or a file larger
// than its kind of record, is an error at once that says why: a FIFO must not
// block the reader. A link is followed only when asked, for a file a user names.
TEST(AtomicFile, ReadsOnlyRegularFilesWithinTheirLimit) {
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp.path() / "fifo").c_str(), 0600), 0);
  ASSERT_TRUE(write_file_atomic(tmp.path() / "ten", "0123456789"));
  fs::create_directory(tmp.path() / "folder");
  fs::create_symlink(tmp.path() / "ten", tmp.path() / "link-to-ten");
  fs::create_symlink(tmp.path() / "fifo", tmp.path() / "link-to-fifo");
  using Kind = ReadFileError::Kind;
  struct Case {
    const char* name;  // in the folder, or a path of its own
    std::size_t limit;
    Links links;
    std::optional<Kind> refused;
  };
  const Case cases[] = {
      {"fifo", 1 << 20, Links::NotFollowed, Kind::NotRegular},
      {"folder", 1 << 20, Links::NotFollowed, Kind::NotRegular},
      {"/dev/zero", 1 << 20, Links::Followed, Kind::NotRegular},
      {"ten", 9, Links::NotFollowed, Kind::TooLarge},
      {"ten", 10, Links::NotFollowed, std::nullopt},
      {"missing", 10, Links::Followed, Kind::NotFound},
      {"link-to-ten", 10, Links::NotFollowed, Kind::Failed},
      {"link-to-ten", 10, Links::Followed, std::nullopt},
      {"link-to-ten", 9, Links::Followed, Kind::TooLarge},
      {"link-to-fifo", 1 << 20, Links::Followed, Kind::NotRegular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit) +
                 (c.links == Links::Followed ? ", links followed" : ""));
    auto got = read_file(tmp.path() / c.name, c.limit, c.links);
    ASSERT_EQ(got.has_value(), !c.refused);
    if (got) {
      EXPECT_EQ(*got, "0123456789");
    } else {
      EXPECT_EQ(got.error().kind, *c.refused);
      EXPECT_EQ(got.error().not_found, *c.refused == Kind::NotFound);
    }
  }
}

// A writer killed at an arbitrary moment leaves the old or the new file whole.
TEST(AtomicFile, KilledWriterLeavesOldOrNewContents) {
  TempDir tmp;
  const fs::path file = tmp.path() / "state";
  const std::string old_bytes(1 << 20, 'o');
  const std::string new_bytes(4 << 20, 'n');
  ASSERT_TRUE(write_file_atomic(file, old_bytes));
  int saw_new = 0;
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(write_file_atomic(file, old_bytes));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child is killed mid-write; nobody reads its results.
      for (;;) ignore_result(write_file_atomic(file, new_bytes));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300 + round * 700));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto got = read_file(file, 8 << 20);
    ASSERT_TRUE(got);
    ASSERT_TRUE(*got == old_bytes || *got == new_bytes) << "torn file of " << got->size() << " bytes";
    saw_new += (*got == new_bytes);
  }
  SUCCEED() << saw_new << " rounds saw the new file";
}

}  // namespace
}  // namespace qim::base

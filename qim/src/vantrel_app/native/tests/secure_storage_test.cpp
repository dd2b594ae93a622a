/*
 * Runs FileSecureStorage against real files: sealed values lie in a folder found through APPDATA,
 * the key that seals them in one found through LOCALAPPDATA, and a value's file name is the
 * base64url form of its key. The fixture points both variables at a temporary folder before the
 * storage is made. Tests then write through the storage, change the files behind its back or act
 * as another thread or process, and check both the result and what is left on disk. They keep
 * three outcomes of a read apart: a value, an empty optional for nothing stored, and an error.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "vantrel_app/native/base64url.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/tests/temp_env.h"

namespace qim::vantrel_app::native {
namespace {

using testing::EnvOverride;
using testing::TempDir;

// Members are destroyed in reverse order: the storage goes first, then the environment is
// restored, and the folder is deleted last, when nothing uses it any more. Keep m_home, m_env and
// m_made declared in this order.
class SecureStorageTest : public ::testing::Test {
 protected:
  // The store is made only once the environment points at the temporary
  // folder: making it sweeps its folder.
  void SetUp() override {
    point_at(m_home.path());
    m_made.emplace();
  }

  // Values follow APPDATA and the sealing key follows LOCALAPPDATA, so a test can change one and
  // leave the other, as the case of another user's key does. Calling this again brings both back
  // to the given root.
  void point_at(const std::filesystem::path& root) {
    m_env.set("APPDATA", (root / "roaming").string());
    m_env.set("LOCALAPPDATA", (root / "local").string());
  }
  // Dereferences without a check, so it is only for keys that have a path, while the environment
  // names a base folder.
  std::filesystem::path file_of(std::string_view key) { return *secure_storage_path(key); }
  std::vector<std::string> folder_entries() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(*secure_storage_dir(), ec)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

  TempDir m_home;
  EnvOverride m_env;
  std::optional<FileSecureStorage> m_made;
};

TEST(Base64UrlTest, NamesHaveNoPaddingAndUseTheUrlAlphabet) {
  struct Case {
    std::string in, want;
  };
  // The pair fb ff splits into the six-bit groups 62, 63 and 60, which gives "-_8"; the standard
  // alphabet would write "+/8=", and a slash cannot stand in a file name.
  const Case cases[] = {
      {"a", "YQ"}, {"ab", "YWI"}, {"abc", "YWJj"}, {"\xfb\xff", "-_8"}, {"session.v1", "c2Vzc2lvbi52MQ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base64url_encode(c.in), c.want);
  }
}

// File names read back as the keys they were made from; a name the encoder
// never writes (another alphabet, a length no input gives, stray low bits)
// is no key.
TEST(Base64UrlTest, DecodingGivesBackTheKeyAndRefusesWhatTheEncoderNeverWrites) {
  for (const std::string key : {"a", "ab", "abc", "\xfb\xff", "tavikcal.horlane-mutation.v2.u1.00000000000000000001"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(base64url_decode(base64url_encode(key)), key);
  }
  // One byte takes two characters and leaves four low bits unused, which the encoder writes as
  // zero: "YQ" is "a", while "YR" has a stray bit. A single character holds only six bits, less
  // than a byte. The others carry padding or the standard alphabet's plus and slash.
  for (const char* name : {"YR", "Y", "YQ=", "Y+I", "YW/j"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(base64url_decode(name), std::nullopt);
  }
}

// The keys under a prefix are those holding a value: not a lock, a
// temporary or a set-aside file beside them, nor a key of another prefix.
TEST_F(SecureStorageTest, KeysListsTheValuesUnderAPrefixOnly) {
  EXPECT_EQ(m_made->keys("journal.").value(), std::vector<std::string>{}) << "no folder yet";
  for (const char* key : {"journal.a.1", "journal.a.2", "journal.b.1", "other", "journal.a.damaged"}) {
    ASSERT_TRUE(m_made->write(key, "value"));
  }
  auto held = m_made->hold("journal.a.1");
  ASSERT_TRUE(held);
  { std::ofstream(file_of("journal.a.3").string() + ".4242.0.tmp") << "half written"; }
  // Flipping a bit of the sealed file makes the read below move it aside, so the folder also holds
  // a damaged file whose name starts like a key under the prefix.
  std::string raw = *base::read_file(file_of("journal.a.damaged"), 1 << 20);
  raw[raw.size() / 2] ^= 0x01;
  ASSERT_TRUE(base::write_file_atomic(file_of("journal.a.damaged"), raw));
  ASSERT_FALSE(m_made->read("journal.a.damaged"));  // set aside

  auto keys = m_made->keys("journal.a.");
  ASSERT_TRUE(keys) << keys.error().message;
  // A directory is listed in no particular order, so the keys are sorted before they are compared.
  std::sort(keys->begin(), keys->end());
  EXPECT_EQ(*keys, (std::vector<std::string>{"journal.a.1", "journal.a.2"}));
}

// What another process put at a key's path, or a folder others may write
// to, fails the read at once instead of blocking it or being trusted.
TEST_F(SecureStorageTest, OnlyRegularFilesOfBoundedSizeInAPrivateFolderAreRead) {
  ASSERT_TRUE(m_made->write("present", "value"));
  // Opening a pipe for reading normally waits for a writer, and none ever comes here: a storage
  // that opened it plainly would hang this test rather than fail it.
  ASSERT_EQ(::mkfifo(file_of("fifo").c_str(), 0600), 0);
  { std::ofstream(file_of("big")) << std::string(kMaxSecureValueBytes + 64, 'x'); }
  for (const char* key : {"fifo", "big"}) {
    SCOPED_TRACE(key);
    auto got = m_made->read(key);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "failed to read QIM secure storage file " + file_of(key).string());
  }
  // The limit holds on the way in as well: one byte over is refused, so no value is stored that a
  // later read would reject for its size.
  EXPECT_FALSE(m_made->write("huge", std::string(kMaxSecureValueBytes + 1, 'x')));

  // Mode 0777 lets every user put files in the folder. The value written above is intact, yet it
  // is no longer read, and the folder is not written to either.
  std::filesystem::permissions(*secure_storage_dir(), std::filesystem::perms::all);
  EXPECT_FALSE(m_made->read("present"));
  EXPECT_FALSE(m_made->write("present", "planted"));
}

TEST_F(SecureStorageTest, WriteReadReplaceAndRemove) {
  // The length is given because a string built from the literal alone would end at the zero byte:
  // 5 + 1 + 5 = 11 bytes must come back.
  ASSERT_TRUE(m_made->write("session", std::string("first\0bytes", 11)));
  auto got = m_made->read("session");
  // The outer test is for success, the inner one for a stored value; an absent key passes the
  // first and fails the second.
  ASSERT_TRUE(got && *got);
  EXPECT_EQ(**got, std::string("first\0bytes", 11));

  ASSERT_TRUE(m_made->write("session", "second"));
  EXPECT_EQ(*m_made->read("session").value(), "second");
  // Keys differ by case, so this write must land in a file of its own and leave "session" alone,
  // also when that one is removed below.
  ASSERT_TRUE(m_made->write("Session", "other case"));
  EXPECT_EQ(*m_made->read("session").value(), "second");
  EXPECT_NE(file_of("session"), file_of("Session"));

  ASSERT_TRUE(m_made->remove("session"));
  EXPECT_EQ(m_made->read("session").value(), std::nullopt);
  // Removing what is already gone counts as success, so callers need not check first.
  EXPECT_TRUE(m_made->remove("session"));
  EXPECT_EQ(m_made->read("never written").value(), std::nullopt);
  EXPECT_EQ(*m_made->read("Session").value(), "other case");
}

TEST_F(SecureStorageTest, FilesArePrivateAndHoldNoPlaintext) {
  const std::string secret = "refresh-token-4f1c9e0a77d2";
  ASSERT_TRUE(m_made->write("refresh", secret));
  const auto path = file_of("refresh");
  // Seven bytes become ten characters without padding. The name is only encoded, not sealed: the
  // key can be read from it, so secrets belong in the value.
  EXPECT_EQ(path.filename(), "cmVmcmVzaA");
  auto raw = base::read_file(path, 1 << 20);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->find(secret), std::string::npos);
  EXPECT_EQ(raw->find("refresh-token"), std::string::npos);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. The value and the sealing key are
  // for the owner alone, and the folder adds only the owner's search bit.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(secure_storage_key_path()->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

TEST_F(SecureStorageTest, AValueWrittenByOneProcessIsReadByTheNext) {
  // The child inherits the redirected environment and makes a storage of its own, so it shares
  // only the files with the parent. It must leave through _exit: unwinding the fixture there would
  // delete the temporary folder before the parent reads it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileSecureStorage writer;
    ::_exit(writer.write("journal", "entries of the other process") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that crashed or was killed has no exit status to compare, so a normal exit is checked
  // first.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(*m_made->read("journal").value(), "entries of the other process");
}

// A value that can never be opened again (damaged, moved under another
// key's name, or its sealing key gone) is an error once, not an absence, and
// is set aside: kept beside under a name of its own, it no longer blocks the
// key, so the feature that stores it can start afresh.
TEST_F(SecureStorageTest, AValueThatCanNeverBeOpenedIsSetAsideOnce) {
  ASSERT_TRUE(m_made->write("other", "another value"));
  TempDir other_user;
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  // The order matters: moving the other key's value comes before the sealing key is deleted, so
  // that value fails only for standing under the wrong name. Once the key is gone, it could not be
  // opened under its own name either.
  const Case cases[] = {
      {"one bit flipped in the middle",
       [&] {
         std::string raw = *base::read_file(file_of("outbox"), 1 << 20);
         raw[raw.size() / 2] ^= 0x01;
         ASSERT_TRUE(base::write_file_atomic(file_of("outbox"), raw));
       }},
      {"another key's value moved under its name",
       [&] { ASSERT_TRUE(base::write_file_atomic(file_of("outbox"), *base::read_file(file_of("other"), 1 << 20))); }},
      {"the sealing key deleted", [&] { std::filesystem::remove(*secure_storage_key_path()); }},
      {"sealed for another user (another key)",
       [&] {
         // Only the sealing key's folder moves. The value stays where it was, and the write below
         // makes a second key, so the read finds a valid key that did not seal this value.
         m_env.set("LOCALAPPDATA", (other_user.path() / "local").string());
         ASSERT_TRUE(FileSecureStorage().write("unrelated", "creates that user's key"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the last case's change of user, so that a case added after it starts from the usual
    // folders again.
    point_at(m_home.path());
    ASSERT_TRUE(m_made->write("outbox", "queued changes"));
    c.damage();
    // Taken after the damage, since the set-aside file must hold these very bytes, not the value
    // as first written.
    const std::string damaged = *base::read_file(file_of("outbox"), 1 << 20);
    auto bad = m_made->read("outbox");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, kSecureValueSetAside);
    std::vector<std::string> aside;
    for (const auto& name : folder_entries()) {
      if (name.starts_with(file_of("outbox").filename().string() + ".damaged-")) aside.push_back(name);
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*base::read_file(*secure_storage_dir() / aside[0], 1 << 20), damaged) << "kept as it was";
    // Cleared so that the next case again finds exactly one set-aside file.
    std::filesystem::remove(*secure_storage_dir() / aside[0]);
    EXPECT_EQ(m_made->read("outbox").value(), std::nullopt);
    // In the case of the deleted key this write also needs a new sealing key, so a lost key does
    // not leave the storage unusable.
    ASSERT_TRUE(m_made->write("outbox", "a fresh start"));
    EXPECT_EQ(*m_made->read("outbox").value(), "a fresh start");
  }
}

// Readers of one damaged value at the same time: one sets it aside and is
// told so; the others, finding it gone meanwhile, read nothing stored
// rather than a failure of their own.
TEST_F(SecureStorageTest, ReadersOfADamagedValueAtOnceSetItAsideOnceAndTheOthersFindNothing) {
  constexpr int kReaders = 4;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(m_made->write("outbox", "queued changes"));
    std::string raw = *base::read_file(file_of("outbox"), 1 << 20);
    raw[raw.size() / 2] ^= 0x01;
    ASSERT_TRUE(base::write_file_atomic(file_of("outbox"), raw));
    std::atomic<int> ready{0};
    // Sized beforehand so that each thread fills its own slot without a lock; the joins below make
    // the results visible to this thread.
    std::vector<Result<std::optional<std::string>>> reads(kReaders);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
      readers.emplace_back([&, i] {
        ready.fetch_add(1);
        // Spins until all four threads have arrived, so their reads start nearly together. The
        // overlap is still up to chance, hence the many rounds.
        while (ready.load() < kReaders) {
        }
        reads[i] = m_made->read("outbox");
      });
    }
    for (auto& t : readers) t.join();
    int told = 0;
    for (const auto& r : reads) {
      if (!r) {
        EXPECT_EQ(r.error().message, kSecureValueSetAside) << r.error().cause;
        told += r.error().message == kSecureValueSetAside;
      } else {
        EXPECT_EQ(*r, std::nullopt);
      }
    }
    // Exactly one reader may report the damage. None would hide the loss, and two would have
    // callers handle it twice.
    EXPECT_EQ(told, 1);
    int aside = 0;
    for (const auto& name : folder_entries()) {
      if (name.starts_with(file_of("outbox").filename().string() + ".damaged-")) {
        ++aside;
        std::filesystem::remove(*secure_storage_dir() / name);
      }
    }
    EXPECT_EQ(aside, 1);
    // Stops at the first bad round, whose number the trace gives, instead of repeating the same
    // failure up to 150 times.
    if (HasFailure()) return;
  }
}

// A value that opens but that its reader cannot use goes aside the same
// way, but only while it is the value the reader saw: one written since
// stays where it is.
TEST_F(SecureStorageTest, AValueItsReaderCannotUseIsSetAsideOnlyWhileUnchanged) {
  ASSERT_TRUE(m_made->write("outbox", "no record"));
  ASSERT_TRUE(m_made->write("outbox", "a newer record"));
  // The caller passes the value it judged unusable, here one that has been replaced since. Moving
  // the file regardless would lose the newer record.
  EXPECT_FALSE(m_made->set_aside("outbox", "no record"));
  EXPECT_EQ(*m_made->read("outbox").value(), "a newer record");
  // The set-aside copy stays sealed, so it is compared with the raw file and not with the plain
  // value.
  const std::string sealed = *base::read_file(file_of("outbox"), 1 << 20);
  ASSERT_TRUE(m_made->set_aside("outbox", "a newer record"));
  EXPECT_EQ(m_made->read("outbox").value(), std::nullopt);
  std::vector<std::string> aside;
  for (const auto& name : folder_entries()) {
    if (name.starts_with(file_of("outbox").filename().string() + ".damaged-")) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(*base::read_file(*secure_storage_dir() / aside[0], 1 << 20), sealed) << "kept as it was";
}

TEST_F(SecureStorageTest, UnreadableFilesAreErrorsNotAbsent) {
  ASSERT_TRUE(m_made->write("settings", "x"));
  const auto path = file_of("settings");
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // The second case clears the folder left by the first, so they run in this order. The link's
  // target does not exist: following it would look like a missing file, and the caller would take
  // the value for absent.
  const Case cases[] = {
      {"a folder in its place",
       [&] {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
      {"a symbolic link in its place",
       [&] {
         std::filesystem::remove_all(path);
         std::filesystem::create_symlink(m_home.path() / "elsewhere", path);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    auto got = m_made->read("settings");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "failed to read QIM secure storage file " + path.string());
  }
  // Root reads files whatever their mode, so the check of a file without permissions means nothing
  // there.
  if (::geteuid() != 0) {
    std::filesystem::remove_all(path);
    ASSERT_TRUE(m_made->write("settings", "x"));
    ::chmod(path.c_str(), 0);
    EXPECT_FALSE(m_made->read("settings"));
  }
}

TEST_F(SecureStorageTest, AFailedWriteLeavesNoTemporaryFile) {
  ASSERT_TRUE(m_made->write("ledger", "old"));
  // A file cannot be renamed over a folder, so the write fails at its last step, when its
  // temporary file already exists and has to be cleaned up.
  std::filesystem::remove(file_of("ledger"));
  std::filesystem::create_directory(file_of("ledger"));
  // Needed for the removal further down: an empty folder could simply be deleted, and no error
  // would come.
  std::ofstream(file_of("ledger") / "inside") << "keeps the folder non-empty";

  auto result = m_made->write("ledger", "new");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "failed to write QIM secure storage file " + file_of("ledger").string());
  EXPECT_FALSE(result.error().cause.empty());
  for (const auto& name : folder_entries()) EXPECT_FALSE(name.ends_with(".tmp")) << name;

  // A removal that fails for another reason than absence is an error too.
  auto removed = m_made->remove("ledger");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().message, "failed to remove QIM secure storage file " + file_of("ledger").string());
}

TEST_F(SecureStorageTest, ConcurrentWritersLeaveOneCompleteValue) {
  std::vector<std::string> values;
  // Each value is one letter repeated 4096 times after its number, so a mix of two writers' bytes
  // matches none of the eight.
  for (int i = 0; i < 8; ++i) values.push_back("value " + std::to_string(i) + std::string(4096, 'a' + i));
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (const auto& value : values) {
    writers.emplace_back([&, value] {
      for (int round = 0; round < 10; ++round) {
        if (!m_made->write("shared", value)) ++failures;
        // Another thread's value is fine here, but after the first write the key must never look
        // absent, broken or half written.
        auto seen = m_made->read("shared");
        if (!seen || !*seen || std::find(values.begin(), values.end(), **seen) == values.end()) ++failures;
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_NE(std::find(values.begin(), values.end(), *m_made->read("shared").value()), values.end());
  // After 80 writes only the value's file is left: no temporary file, and no lock file either.
  EXPECT_EQ(folder_entries(), std::vector<std::string>{file_of("shared").filename().string()});
}

// Processes of one user sharing the folder: a hold keeps the others out of
// the key until it is dropped, and a watch hears a removal of the value
// (whoever removes it), not the rename each write makes.
TEST_F(SecureStorageTest, AHoldKeepsOthersOutAndAWatchHearsTheRemovalNotTheRewrite) {
  ASSERT_TRUE(m_made->write("session", "v1"));
  std::atomic<int> heard{0};
  auto watch = m_made->watch_removal("session", [&] { ++heard; });
  ASSERT_TRUE(watch && *watch) << (watch ? "nothing watched" : watch.error().message);

  // Another process's try: a lock of its own on the same file.
  const auto other_may_lock = [&] {
    const std::string path = file_of("session").string() + ".lock";
    // A flock belongs to the open file, not to the process, so a second open of the same lock file
    // conflicts with the hold just as another process would. Closing it gives the lock back at
    // once.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
  };
  {
    auto held = m_made->hold("session");
    ASSERT_TRUE(held && *held);
    EXPECT_FALSE(other_may_lock());
    // The holder itself can still write, and this write is the rename that the watch must not
    // report.
    ASSERT_TRUE(m_made->write("session", "v2"));
  }
  EXPECT_TRUE(other_may_lock()) << "dropping the hold lets the others in";

  ASSERT_TRUE(m_made->remove("session"));
  // The watch calls back from its own thread, so the test waits for up to 500 × 10 ms = 5 s and
  // goes on as soon as it is heard.
  for (int i = 0; i < 500 && heard.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(heard.load(), 1) << "the removal once; the rewrite before it not at all";
  watch->reset();  // stops its thread
}

TEST_F(SecureStorageTest, StaleTemporaryFilesOfDeadWritersAreSwept) {
  ASSERT_TRUE(m_made->write("k", "v"));
  // A child that has exited and been waited for gives a process id that no longer runs; before the
  // wait it would still exist as a zombie.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const auto dir = *secure_storage_dir();
  const std::string dead = "aw." + std::to_string(child) + ".3.tmp";
  // The parent process is certainly another one and still running, so its file may be a write in
  // progress and must survive the sweep.
  const std::string live = "aw." + std::to_string(::getppid()) + ".0.tmp";
  const std::string unrelated = "notes.txt";
  for (const auto& name : {dead, live, unrelated}) std::ofstream(dir / name) << "partial";

  // Making a storage is what sweeps, so a second one plays the part of a restart.
  FileSecureStorage restarted;
  EXPECT_FALSE(std::filesystem::exists(dir / dead));
  EXPECT_TRUE(std::filesystem::exists(dir / live));
  EXPECT_TRUE(std::filesystem::exists(dir / unrelated));
  EXPECT_EQ(*restarted.read("k").value(), "v");
}

TEST_F(SecureStorageTest, MissingBaseFolderOrUnusableKeysFailClearly) {
  // All three are unset because the base folder may also be found through the other two. The
  // storage was made while they were good, so these errors show that the folder is looked up at
  // each call.
  m_env.set("APPDATA", std::nullopt);
  m_env.set("XDG_DATA_HOME", std::nullopt);
  m_env.set("HOME", std::nullopt);
  const std::string unavailable = "QIM secure storage base path is unavailable";
  EXPECT_EQ(m_made->write("k", "v").error().message, unavailable);
  EXPECT_EQ(m_made->read("k").error().message, unavailable);
  EXPECT_EQ(m_made->remove("k").error().message, unavailable);

  point_at(m_home.path());
  // Encoding adds a third: 200 bytes become 267 characters, over the usual limit of 255 for a file
  // name, while 150 become 200 and leave room for suffixes such as ".lock".
  auto too_long = m_made->write(std::string(200, 'k'), "v");
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().message, "QIM secure storage key is too long for a file name");
  EXPECT_TRUE(m_made->write(std::string(150, 'k'), "v"));
  EXPECT_EQ(m_made->write("", "v").error().message, "QIM secure storage key is empty");
}

TEST_F(SecureStorageTest, AKeyFileOthersCanReadIsRefused) {
  ASSERT_TRUE(m_made->write("k", "v"));
  ASSERT_EQ(::chmod(secure_storage_key_path()->c_str(), 0644), 0);
  auto got = m_made->read("k");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "failed to unprotect QIM secure storage payload");
  // The write is refused too, instead of sealing with the exposed key or putting a new one in its
  // place, which would make the old value unreadable.
  EXPECT_FALSE(m_made->write("k", "w"));
  // The key may be mended: the value is left where it is.
  EXPECT_TRUE(std::filesystem::exists(file_of("k")));
}

}  // namespace
}  // namespace qim::vantrel_app::native

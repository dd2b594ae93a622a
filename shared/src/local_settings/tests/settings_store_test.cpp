/*
 * Runs the settings store against a secure storage in a temporary folder whose reads and writes
 * can be made to fail. The store under test is one process-wide object, so every test starts and
 * ends by forgetting its cached copy. Tests plant or inspect raw record bytes, go through the
 * public load and update calls, and compare three things: the returned settings, the stored bytes
 * and the warnings logged. Forgetting in the middle of a test forces the next load to read storage
 * again.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "local_settings/settings_record.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::local_settings {
namespace {

namespace ks = core::kd_sockets;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tavik-settings-XXXXXX";
    m_dir = ::mkdtemp(tmpl);
    m_storage = std::make_shared<tavik::testing::FolderSecureStorage>(m_dir);
    auto services = std::make_shared<ks::RuntimeServices>();
    services->storage = m_storage;
    services->wake = [] {};
    ks::attach_runtime_services(services);
    // Without this a copy cached earlier in the process would answer the first load and the new
    // folder would never be read.
    forget_cached_local_settings();
    // Clears the language of the machine running the tests; a test sets just the variables it
    // needs.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    // The sink captures this fixture, so TearDown must remove it before the fixture is destroyed.
    qim::log::set_sink([this](const qim::log::Record& r) {
      if (r.level == qim::log::Level::Warn) m_warnings.emplace_back(r.message);
    });
  }
  void TearDown() override {
    qim::log::set_sink({});
    ks::attach_runtime_services(nullptr);
    forget_cached_local_settings();
    std::filesystem::remove_all(m_dir);
  }
  // Returns void because ASSERT_TRUE needs it; a failure leaves this helper but not the calling
  // test.
  void store(const std::string& key, const std::string& bytes) {
    ASSERT_TRUE(m_storage->write(key, bytes));
  }
  // Empty when nothing is stored under the key.
  std::optional<std::string> stored(const std::string& key) { return m_storage->read(key).value(); }

  std::filesystem::path m_dir;
  std::shared_ptr<tavik::testing::FolderSecureStorage> m_storage;
  std::vector<std::string> m_warnings;
};

// LANGUAGE outranks LANG, and its first entry nn_NO is carried as nb, so neither de nor fr is
// chosen.
TEST_F(SettingsStoreTest, FirstReadStoresTheDefaultsInThePreferredLanguage) {
  ::setenv("LANGUAGE", "nn_NO:de_DE", 1);
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(load_local_settings().language, Language::nb);
  LocalSettings want;
  want.language = Language::nb;
  EXPECT_EQ(stored(kLocalSettingsKey), write_settings_record(want));
}

// The failed first save returns before anything is cached, so load falls back to plain defaults in
// en. Had those been cached, the second load would not reach storage and pick de.
TEST_F(SettingsStoreTest, FirstReadWithAFailingStoreKeepsNothing) {
  ::setenv("LANG", "de_DE.UTF-8", 1);
  m_storage->fail_writes = true;
  EXPECT_EQ(load_local_settings().language, Language::en);
  m_storage->fail_writes = false;
  EXPECT_EQ(load_local_settings().language, Language::de) << "the next read tries again";
}

TEST_F(SettingsStoreTest, UnreadableRecordGivesDefaultsOnceAndTheNextChangeReplacesIt) {
  // One switch of the wrong type spoils the whole record: the valid theme beside it is not
  // salvaged.
  const std::string bad = R"({"notification_sound":"loud","theme":"super_pink"})";
  store(kLocalSettingsKey, bad);
  EXPECT_EQ(load_local_settings(), LocalSettings{});
  // Answered from the cached defaults, which is why only one warning follows.
  EXPECT_EQ(load_local_settings(), LocalSettings{});
  ASSERT_EQ(m_warnings.size(), 1u) << "read and logged once, not every frame";
  EXPECT_EQ(m_warnings[0].rfind("Could not load app preferences: invalid type: string", 0), 0u)
      << m_warnings[0];
  EXPECT_EQ(stored(kLocalSettingsKey), bad) << "reading alone leaves the record";

  // The save first writes the bad bytes under their own key, then the new record, so a failure in
  // between cannot lose them.
  ASSERT_TRUE(update_local_settings([](LocalSettings& s) { s.calendar_zoom_enabled = false; }));
  LocalSettings want;
  want.calendar_zoom_enabled = false;
  EXPECT_EQ(stored(kLocalSettingsKey), write_settings_record(want));
  EXPECT_EQ(stored(kUnreadableSettingsKey), bad);
  // Proves that the new record itself reads back, not just the cached copy.
  forget_cached_local_settings();
  EXPECT_EQ(load_local_settings(), want);
}

// A failed read caches the defaults as a bad record does, but there are no bytes to set aside. The
// update therefore starts from the defaults and writes over the stored fr.
TEST_F(SettingsStoreTest, StorageFailureOnReadIsAlsoReplacedAtTheNextChange) {
  store(kLocalSettingsKey, R"({"language":"fr"})");
  m_storage->fail_reads = true;
  EXPECT_EQ(load_local_settings().language, Language::en);
  ASSERT_TRUE(update_local_settings([](LocalSettings& s) { s.language = Language::it; }));
  m_storage->fail_reads = false;
  forget_cached_local_settings();
  EXPECT_EQ(load_local_settings().language, Language::it);
}

TEST_F(SettingsStoreTest, ChangesWriteOnlyWhatDiffersAndNeedServices) {
  store(kLocalSettingsKey, R"({"language":"fr"})");
  EXPECT_EQ(load_local_settings().language, Language::fr);
  m_storage->fail_writes = true;
  // The switch is already true by default, so the changed copy equals the current one and the
  // update returns early.
  EXPECT_TRUE(update_local_settings([](LocalSettings& s) { s.calendar_zoom_enabled = true; }))
      << "an unchanged value writes nothing, so a failing store is never reached";
  // This value differs, so the save runs and hits the failing storage.
  EXPECT_FALSE(update_local_settings([](LocalSettings& s) { s.calendar_zoom_enabled = false; }));
  EXPECT_TRUE(load_local_settings().calendar_zoom_enabled) << "a failed save keeps the cache";
  m_storage->fail_writes = false;

  LocalSettings edited = load_local_settings();
  edited.theme = ThemeChoice::graphite_dark;
  // This overload takes the record whole, without comparing it with the current one.
  ASSERT_TRUE(update_local_settings(edited));
  EXPECT_EQ(stored(kLocalSettingsKey), write_settings_record(edited));

  ks::attach_runtime_services(nullptr);
  // The services are checked before the cache, so even settings already cached are not returned.
  EXPECT_EQ(load_local_settings(), LocalSettings{});
  auto refused = update_local_settings(edited);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Local settings storage is unavailable");
}

// The texts looked up outside the host's frames follow the kept settings: once
// they are forgotten (another account's storage comes), a language the
// last ones chose does not linger.
TEST_F(SettingsStoreTest, ForgottenSettingsLeaveTheFramesNoLanguageTheyChose) {
  ASSERT_TRUE(update_local_settings([](LocalSettings& s) { s.language = Language::fr; }));
  EXPECT_EQ(languages::frame_language(), Language::fr);
  forget_cached_local_settings();
  EXPECT_EQ(languages::frame_language(), Language::en);
  // Reading the record again caches it, and caching is what sets the frame's language.
  EXPECT_EQ(load_local_settings().language, Language::fr);
  EXPECT_EQ(languages::frame_language(), Language::fr) << "read again, they name it again";
}

}  // namespace
}  // namespace qim_app_shared::local_settings

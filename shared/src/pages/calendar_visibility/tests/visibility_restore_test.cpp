/*
 * Runs the restore path against an in-memory storage that counts its reads. A readable document
 * replaces another account's selection, an unreadable one empties it and blocks saving, and a
 * repeated failure is logged once. Each test starts from a selection held by "old" with one hidden
 * calendar, so anything left of that account shows in the comparison.
 */
#include "pages/calendar_visibility/visibility_restore.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/log.h"

namespace qim_app_shared::pages::calendar_visibility {
namespace {

// The map is public so that a test can set or clear documents directly; the read count proves that
// a restore was skipped.
class CountingStorage : public core::kd_sockets::SecureStorage {
 public:
  qim::Result<void> write(const std::string& key, const std::string& bytes) override {
    entries[key] = bytes;
    return {};
  }
  qim::Result<std::optional<std::string>> read(const std::string& key) override {
    ++reads;
    auto found = entries.find(key);
    return found == entries.end() ? std::optional<std::string>() : std::optional(found->second);
  }
  qim::Result<void> remove(const std::string& key) override {
    entries.erase(key);
    return {};
  }
  std::map<std::string, std::string> entries;
  int reads = 0;
};

struct Restore : ::testing::Test {
  void store(const std::string& account, const std::string& document) {
    storage.entries[std::string(kUserMetadataPrefix) + account] = document;
  }
  CountingStorage storage;
  VisibilitySelection selection{"old", {{"old-cal", false}}};
};

TEST_F(Restore, TheAccountsStoredChoiceReplacesTheSelection) {
  struct Case {
    const char* name;
    std::optional<std::string> document;
    std::map<std::string, bool> visible;
  };
  // No document, no member and an empty member all count as a successful restore of no choices,
  // and the account is recorded all the same.
  for (const Case& c : {Case{"no document", std::nullopt, {}}, Case{"no member", R"({"theme":1})", {}},
                        Case{"empty", R"({"calendar_visibility":{}})", {}},
                        Case{"choices", R"({"calendar_visibility":{"a":true,"b":false}})", {{"a", true}, {"b", false}}}}) {
    storage.entries.clear();
    // Without this reset the second case would find "u1" already held and return before reading
    // its document.
    selection = VisibilitySelection{"old", {{"old-cal", false}}};
    if (c.document) store("u1", *c.document);
    ASSERT_TRUE(restore_visibility(selection, storage, "u1")) << c.name;
    EXPECT_EQ(selection.account, "u1") << c.name;
    EXPECT_EQ(selection.visible, c.visible) << c.name;
  }
  const int reads = storage.reads;
  EXPECT_TRUE(restore_visibility(selection, storage, "u1"));
  EXPECT_EQ(storage.reads, reads);  // the same account reads nothing
}

TEST_F(Restore, AnUnreadableChoiceLeavesNothingOfTheOldAccountAndBlocksSaving) {
  for (const char* document : {R"({"calendar_visibility":null})", R"({"calendar_visibility":[true]})",
                               R"({"calendar_visibility":{"a":"yes"}})", "not json"}) {
    selection = VisibilitySelection{"old", {{"old-cal", false}}};
    store("u1", document);
    EXPECT_FALSE(restore_visibility(selection, storage, "u1")) << document;
    EXPECT_TRUE(selection.visible.empty()) << document;
    EXPECT_EQ(selection.account, "old") << document;  // tried again next time
    EXPECT_TRUE(selection.save_blocked) << document;
  }
  // The account is still "old" after the failures, so this call reads again, and its success lifts
  // the block.
  store("u1", R"({"calendar_visibility":{"a":true}})");
  EXPECT_TRUE(restore_visibility(selection, storage, "u1"));
  EXPECT_FALSE(selection.save_blocked);
}

TEST_F(Restore, AFailureIsLoggedOncePerAccount) {
  std::vector<std::string> warnings;
  qim::log::set_max_level(qim::log::Level::Info);  // a window run earlier leaves errors only
  qim::log::set_sink([&](const qim::log::Record& r) {
    if (r.level == qim::log::Level::Warn) warnings.emplace_back(r.message);
  });
  // An array is valid JSON but not an object, so all three calls below fail and only the first may
  // warn.
  store("u1", "[]");
  for (int frame = 0; frame < 3; ++frame) restore_visibility_logged(selection, storage, "u1");
  // The sink captures the local `warnings` by reference, so it is replaced before that vector goes
  // away.
  qim::log::set_sink({});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("Could not restore calendar selection: ", 0), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_visibility

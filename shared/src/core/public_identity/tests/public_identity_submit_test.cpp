/*
 * Tests the way from a typed handle and display name to a saved public identity: the text rules
 * alone, the stored record's JSON forms, and whole submissions answered by a fake identity
 * service. The submission tests share a fixture that signs in a pending account and keeps its id,
 * session snapshot and loaded identity together. They look at both ends of a save, the requests
 * the service recorded and the pending edit left in storage.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/public_identity/identity_text_rules.h"
#include "core/public_identity/pending_edit.h"
#include "core/public_identity/public_identity_submit.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"

namespace qim_app_shared::core::public_identity {
namespace {

namespace kc = kd_core;
using tavik::testing::FakeIdentity;
using tavik::testing::FakeIdentityScript;

constexpr auto kEnglish = qim_app_shared::languages::Language::en;
constexpr const char* kHandleRule = "Handle must be 3–30 letters, digits or underscores and start with a letter.";
constexpr const char* kUnavailable = "That username is unavailable. Please choose another.";
constexpr const char* kNameRule =
    "Display name must contain 1–100 characters, without control or formatting characters.";

// The outer spaces, one leading @ and the capitals go before the rules apply, so "  @Alice_1 "
// gives alice_1 and "ADMINISTRATOR" is refused as a reserved name. Only the outer spaces are
// trimmed: in "@ alice" the space behind the @ stays and breaks the handle rule.
TEST(IdentityTextRules, Handles) {
  struct Case {
    const char* typed;
    const char* handle;  // nullptr: refused with `error`
    const char* error;
  };
  // Both sides of the upper limit, 30 letters accepted and 31 refused. The cases hold only c_str()
  // pointers, so these strings must live as long as the table.
  const std::string longest(30, 'a');
  const std::string too_long(31, 'a');
  const Case cases[] = {
      {"  @Alice_1 ", "alice_1", nullptr}, {"abc", "abc", nullptr},          {longest.c_str(), longest.c_str(), nullptr},
      {"@", nullptr, kHandleRule},         {"ab", nullptr, kHandleRule},     {too_long.c_str(), nullptr, kHandleRule},
      {"1abc", nullptr, kHandleRule},      {"a-bc", nullptr, kHandleRule},   {"ab c", nullptr, kHandleRule},
      {"@ alice", nullptr, kHandleRule},   {"Admin", nullptr, kUnavailable}, {"ADMINISTRATOR", nullptr, kUnavailable},
      {"tavik", nullptr, kUnavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto handle = validate_public_handle(c.typed, kEnglish);
    if (c.handle) {
      ASSERT_TRUE(handle) << handle.error().message;
      EXPECT_EQ(*handle, c.handle);
    } else {
      ASSERT_FALSE(handle);
      EXPECT_EQ(handle.error().message, c.error);
    }
  }
}

TEST(IdentityTextRules, DisplayNames) {
  // 100 characters in 200 bytes: accepting it shows that the limit counts characters, not bytes.
  // With one more "e" it has 101 and is refused.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "\xC3\xA9";  // é, two bytes each
  struct Case {
    std::string typed;
    const char* name;  // nullptr: refused
  };
  // Inside a name, the newline, the zero-width joiner and the soft hyphen are refused, while the
  // line separator and the private-use character come back unchanged. Outer spaces are trimmed,
  // and a name of spaces alone is refused.
  const Case cases[] = {
      {hundred, hundred.c_str()},
      {hundred + "e", nullptr},
      {"   ", nullptr},
      {"Ann\nLee", nullptr},
      {"Ann\xE2\x80\x8DLee", nullptr},                // zero-width joiner
      {"Ann\xC2\xADLee", nullptr},                    // soft hyphen
      {"Ann\xE2\x80\xA8Lee", "Ann\xE2\x80\xA8Lee"},  // line separator
      {"Ann\xEE\x80\x80Lee", "Ann\xEE\x80\x80Lee"},  // private use
      {"  Ann Lee \xF0\x9F\x99\x82 ", "Ann Lee \xF0\x9F\x99\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto name = validate_profile_text(c.typed, kEnglish);
    if (c.name) {
      ASSERT_TRUE(name) << name.error().message;
      EXPECT_EQ(*name, c.name);
    } else {
      ASSERT_FALSE(name);
      EXPECT_EQ(name.error().message, kNameRule);
    }
  }
}

class PublicIdentitySubmit : public tavik::testing::ClientServicesTest {
 protected:
  // The base set-up comes first because FakeIdentity is built on its server, and start needs that
  // service to answer the sign-in.
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<FakeIdentity>(server());
    start("p@b.c");
  }
  /// Signs in a new account that waits for its public identity.
  void start(const std::string& email) {
    // Sets user, snapshot and loaded for one account, so a test can call start again to move on to
    // another. The three must change together, as a submission uses the snapshot and the loaded
    // identity side by side.
    user = identity->add_account(email, "pw", "pending_public_identity");
    auto outcome = kc::native_auth::password_sign_in(email, "pw", false);
    ASSERT_TRUE(outcome) << outcome.error().message;
    snapshot = kc::current_session_snapshot();
    auto got = public_identity_get(snapshot);
    ASSERT_TRUE(got) << got.error().message;
    loaded = *got;
  }
  // Where the current account's pending edit is stored. It is built from user on each call, so it
  // follows a later start.
  std::string key() const { return std::string(kPendingEditKeyPrefix) + user; }
  // Reads the live client state, not the fixture's snapshot, which was taken before the save and
  // still describes the pending account.
  void expect_active() {
    auto guard = kc::client_state_lock();
    EXPECT_EQ(guard->account_state, "active");
    EXPECT_EQ(guard->session_stage, kc::SessionStage::ServicesReady);
    EXPECT_FALSE(guard->session_token.empty());
  }
  std::unique_ptr<FakeIdentity> identity;
  std::string user;
  kc::SessionSnapshot snapshot;
  PublicIdentity loaded;
};

TEST_F(PublicIdentitySubmit, CompletesTheIdentityAndConnectsTheServices) {
  auto done = public_identity_submit(snapshot, loaded, " Alice ", std::string("@Alice_1"), kEnglish);
  ASSERT_TRUE(done) << done.error().message;
  auto sent = identity->requests("EAAPI_CompletePublicIdentity");
  ASSERT_EQ(sent.size(), 1u);
  // p3 carries the handle, the display name, the version and then the request id. The first two
  // are the cleaned texts: "@Alice_1" became alice_1 and " Alice " became Alice.
  EXPECT_EQ(sent[0].p3[0], "alice_1");
  EXPECT_EQ(sent[0].p3[1], "Alice");
  EXPECT_EQ(sent[0].p3[2], "1");
  expect_active();
  // A save that was answered must remove its stored edit, or a later submission would find it
  // again.
  EXPECT_FALSE(m_storage->read(key()).value());
}

TEST_F(PublicIdentitySubmit, AnEditWhoseAnswerWasLostIsResentWithItsRequestId) {
  // The service records the request but its answer never arrives, so the client cannot know
  // whether the edit was taken and has to keep it.
  identity->script("EAAPI_CompletePublicIdentity", FakeIdentityScript{.drop_reply = true});
  ASSERT_FALSE(public_identity_submit(snapshot, loaded, "Alice", std::string("alice_1"), kEnglish));
  ASSERT_TRUE(m_storage->read(key()).value());
  // Counted after the failed attempt, so the comparison below shows that the retry sends the
  // stored edit without fetching the identity again.
  const auto fetched = identity->count("EAAPI_GetPublicIdentity");
  auto done = public_identity_submit(snapshot, loaded, "Alice", std::string("alice_1"), kEnglish);
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(identity->count("EAAPI_GetPublicIdentity"), fetched);
  auto sent = identity->requests("EAAPI_CompletePublicIdentity");
  ASSERT_EQ(sent.size(), 2u);
  // Comparing the whole p3 includes the request id at index 3, which marks both requests as the
  // same change.
  EXPECT_EQ(sent[1].p3, sent[0].p3);
  expect_active();
}

TEST_F(PublicIdentitySubmit, StoredEditsThatCannotBeResentAreReplaced) {
  // A well-formed record that belongs to another account. The copy below gets the right owner but
  // version 0, so each record has just one reason to be refused.
  PendingEdit other_user{"someone-else", "EAAPI_CompletePublicIdentity", "Alice", "alice_1", 1,
                         "018f0000-0000-7000-8000-000000000000"};
  PendingEdit zero_version = other_user;
  zero_version.user_uuid = user;
  zero_version.version = 0;
  const std::string cases[] = {"not json {", pending_edit_to_json(other_user), pending_edit_to_json(zero_version)};
  int n = 0;
  for (const auto& stored : cases) {
    SCOPED_TRACE(stored);
    // Each case needs a fresh pending account, because the successful submission of the case
    // before has completed the previous one.
    start("case" + std::to_string(++n) + "@b.c");
    zero_version.user_uuid = user;
    // The third record must name the account that start has just made, so it is written again
    // here. It is recognised by its address in cases, which works only while the loop takes its
    // elements by reference.
    const std::string record = &stored == &cases[2] ? pending_edit_to_json(zero_version) : stored;
    // The service's record of requests runs on across the accounts, so each case counts from here:
    // 0, then 1, then 2 earlier requests.
    const auto before = identity->count("EAAPI_CompletePublicIdentity");
    ASSERT_TRUE(m_storage->write(key(), record));
    auto done = public_identity_submit(snapshot, loaded, "Alice", std::string("alice_1"), kEnglish);
    ASSERT_TRUE(done) << done.error().message;
    auto sent = identity->requests("EAAPI_CompletePublicIdentity");
    ASSERT_EQ(sent.size(), before + 1);
    // A different id shows that a new edit was made and sent in place of the stored one.
    EXPECT_NE(sent.back().p3[3], "018f0000-0000-7000-8000-000000000000");
  }
}

TEST(PendingEditRecord, ReadsItsTwoFormsAndRefusesOthers) {
  // The edit has no handle, so null in the array form and a missing key in the object form must
  // both read back as equal to it.
  const PendingEdit edit{"u", "EAAPI_UpdateDisplayName", "Ann", std::nullopt, 4, "r"};
  struct Case {
    const char* name;
    std::string json;
    bool readable;
  };
  const Case cases[] = {
      {"written form", pending_edit_to_json(edit), true},
      {"array", R"(["u","EAAPI_UpdateDisplayName","Ann",null,4,"r"])", true},
      {"reordered, unknown key, handle missing",
       R"({"request_uuid":"r","x":[1],"version":4,"display_name":"Ann","api":"EAAPI_UpdateDisplayName","user_uuid":"u"})",
       true},
      {"key twice", R"({"user_uuid":"u","user_uuid":"u","api":"a","display_name":"d","version":1,"request_uuid":"r"})",
       false},
      {"version as text", R"({"user_uuid":"u","api":"a","display_name":"d","version":"1","request_uuid":"r"})", false},
      {"missing request id", R"({"user_uuid":"u","api":"a","display_name":"d","version":1})", false},
      {"trailing value", pending_edit_to_json(edit) + " 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = pending_edit_from_json(c.json);
    EXPECT_EQ(bool(read), c.readable);
    // Being readable is not enough: comparing the whole edit also catches fields that were read
    // into the wrong place.
    if (read && c.readable) { EXPECT_EQ(*read, edit); }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::public_identity

/*
 * Checks how the sign-in checkpoint and the saved session turn into stored text and back, first as
 * plain JSON conversions and then through the fixture's storage. The StoredRecords cases save a
 * record, then damage it, replace it or make storage fail, and compare what the readers report. A
 * storage read yields two layers: the outer one carries the error, the inner one may be empty,
 * hence the paired checks and double dereferences.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::kd_core {
namespace {

using StoredRecords = tavik::testing::ClientServicesTest;

Checkpoint sample_checkpoint() {
  Checkpoint c;
  // Quote, backslash, control byte and a two-byte UTF-8 character each need correct handling to
  // survive the round trip. A hex escape runs on through every following hex digit, so the
  // characters after these must stay non-hex, as '@' and '.' are.
  c.email = "a\"b\\c\x01@\xC3\xA9.org";
  c.login_identifier = "login";
  c.user_uuid = "u";
  c.session_uuid = "s";
  c.refresh_token = "r";
  c.account_state = "active";
  c.account_status = "active";
  c.first_name = "Zoë";
  c.last_code_request_ms = 1700000000123;
  c.verification_event_due = true;
  c.progress = CheckpointProgress::Restricted;
  return c;
}

// The exact text pins the key order and shows that empty fields are written, not left out. The
// round trip below can only catch a forgotten field that the sample sets to something other than
// its default.
TEST(CheckpointJson, WritesKeysInOrderAndReadsBackEqual) {
  Checkpoint c;
  c.email = "e";
  EXPECT_EQ(checkpoint_to_json(c),
            R"({"version":1,"email":"e","login_identifier":"","user_uuid":"","session_uuid":"",)"
            R"("refresh_token":"","account_state":"","account_status":"","completion_stage":"",)"
            R"("progress":"Pending","first_name":"","last_name":"","last_code_request_ms":0,)"
            R"("verification_event_due":false})");
  auto sample = sample_checkpoint();
  auto back = checkpoint_from_json(checkpoint_to_json(sample));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sample);
}

// Unknown keys are skipped whatever they hold, but a repeated key, a wrong type, an unlisted
// progress name or text after the object refuses the whole record.
TEST(CheckpointJson, StrictReading) {
  struct Case {
    const char* json;
    bool ok;
  };
  Case cases[] = {
      {"{}", true},
      {R"({"version":1,"x":[1,{"y":2}]})", true},
      {R"({"version":1,"version":1})", false},
      {R"({"progress":"ready"})", false},
      {R"({"progress":"Unknown"})", false},
      {R"({"version":"1"})", false},
      {R"({"version":1.5})", false},
      {R"({"verification_event_due":"true"})", false},
      {R"({"email":null})", false},
      {R"({} x)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto r = checkpoint_from_json(c.json);
    EXPECT_EQ(bool(r), c.ok);
    if (!r) {
      EXPECT_EQ(r.error().message,
                "Saved sign-in progress could not be read. Sign in to recover your account.");
    }
  }
  // A missing version is no parse error: it reads as 0, and refusing it is left to the storage
  // reader.
  auto empty = checkpoint_from_json("{}");
  EXPECT_EQ(empty->version, 0u);
  EXPECT_EQ(empty->progress, CheckpointProgress::Pending);
}

TEST_F(StoredRecords, CheckpointSaveAndReadThroughStorage) {
  auto sample = sample_checkpoint();
  ASSERT_TRUE(sample.save());
  auto back = checkpoint_read();
  ASSERT_TRUE(back && *back);
  EXPECT_EQ(**back, sample);

  // This text parses, so the refusal comes from the version check in checkpoint_read, with a
  // message of its own.
  ASSERT_TRUE(m_storage->write(kCheckpointKey, "{}"));
  auto old = checkpoint_read();
  ASSERT_FALSE(old);
  EXPECT_EQ(old.error().message, "Saved sign-in progress requires a compatible app version");

  m_storage->fail_writes = true;
  auto failed = sample.save();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Could not save sign-in progress. Retry before leaving the app.");
}

TEST_F(StoredRecords, SessionSurvivesARestartAndATamperedOneIsReported) {
  {
    auto guard = client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "person@example.org";
    s.session_token = "tok\"en";
    s.user_uuid = "u-1";
    s.account_state = "active";
    s.identity_refresh_token = "refresh";
    PersistedSession::save(s);
  }
  restart_storage();
  auto read = persisted_session_read();
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->session_token, "tok\"en");
  EXPECT_EQ((*read)->identity_refresh_token, "refresh");
  // The test assigns no version, so a change to the one the record carries must be matched here.
  EXPECT_EQ((*read)->app_version, "2.4.4");
  EXPECT_TRUE((*read)->usable());

  {
    // Writes the file directly, past the storage's own write. Both required keys are present, so
    // only the trailing text makes the record unreadable.
    std::ofstream out(m_storage->path_of(kSessionKey), std::ios::binary | std::ios::trunc);
    out << R"({"primary_login_identifier":"x","session_token":"y"} garbage)";
  }
  auto tampered = persisted_session_read();
  ASSERT_FALSE(tampered);
  EXPECT_EQ(tampered.error().message, "The saved sign-in could not be read. Sign in again.");

  m_storage->fail_reads = true;
  EXPECT_FALSE(persisted_session_read());
}

TEST_F(StoredRecords, IncompleteSessionRemovesTheRecord) {
  // An existing record is planted first, so that its absence at the end proves the save removed
  // it: the session below gets a login and a user but no token.
  ASSERT_TRUE(m_storage->write(kSessionKey, "old"));
  {
    auto guard = client_state_lock();
    guard->primary_login_identifier = "p";
    guard->user_uuid = "u";
    PersistedSession::save(guard.session());
  }
  EXPECT_FALSE(std::filesystem::exists(m_storage->path_of(kSessionKey)));
}

// Parsing and usability are separate: two keys are enough to parse, with absent ones left empty,
// yet such a record is not usable.
TEST(PersistedSessionJson, RequiredKeysAndDefaults) {
  auto ok = persisted_session_from_json(R"({"primary_login_identifier":"p","session_token":"t"})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->identity_refresh_token, "");
  EXPECT_FALSE(ok->usable());
  EXPECT_FALSE(persisted_session_from_json(R"({"primary_login_identifier":"p"})"));
  EXPECT_FALSE(persisted_session_from_json(
      R"({"primary_login_identifier":"p","session_token":"t","session_token":"t"})"));
  EXPECT_FALSE(persisted_session_from_json(R"({"primary_login_identifier":"p","session_token":1})"));
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core

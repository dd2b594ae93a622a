/*
 * Checks how strictly a checkpoint row is read, then that the begin and batch operations place
 * their texts in the expected positions. The first test calls the parser directly with variations
 * of one valid row; the second sends through a scripted service and inspects what it recorded.
 */
#include <gtest/gtest.h>

#include "core/horlane/import/import_requests.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane {
namespace {

constexpr const char* kJob = "5f0c6f4e-3a1b-4c2d-9e8f-0a1b2c3d4e5f";
constexpr const char* kCalendar = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";

// The defaults form a valid row, so a case overrides only the texts it is about; the calendar id
// is fixed and has to be replaced by index.
std::vector<std::string> row(std::string job = kJob, std::string status = "open", std::string next = "3",
                             std::string count = "120") {
  return {job, kCalendar, status, next, count, "Europe/Berlin", "google", "create"};
}

struct RowCase {
  const char* name;
  std::vector<std::string> texts;
  const char* error;  // empty: read
};

TEST(ImportCheckpointRow, ReadsEightTextsStrictly) {
  auto nine = row();
  nine.push_back("x");
  auto seven = row();
  seven.pop_back();
  // The fourth case has both a bad status and a bad job id, and so pins that status is checked
  // first. The number cases go through either numeric column: 18446744073709551616 is one more
  // than std::uint64_t holds.
  const RowCase cases[] = {
      {"valid", row(), ""},
      {"nine texts", nine, "Invalid import checkpoint row"},
      {"seven texts", seven, "Invalid import checkpoint row"},
      {"status case before ids", row("not-a-uuid", "Complete"), "Invalid import checkpoint status"},
      {"job id", row("not-a-uuid"), "Invalid import job ID"},
      {"plus", row(kJob, "open", "+7"), ""},
      {"minus zero", row(kJob, "open", "-0"), "invalid digit found in string"},
      {"empty", row(kJob, "open", "3", ""), "cannot parse integer from empty string"},
      {"too large", row(kJob, "open", "18446744073709551616"), "number too large to fit in target type"},
      {"braced", row(std::string("{") + kJob + "}"), ""},
      {"urn", row(std::string("urn:uuid:") + kJob), ""},
      {"upper", row("5F0C6F4E3A1B4C2D9E8F0A1B2C3D4E5F"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = parse_import_checkpoint_row(c.texts);
    // An empty error text starts with the terminating zero, which marks the case as one that must
    // be read.
    if (*c.error) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message, c.error);
      continue;
    }
    ASSERT_TRUE(got) << got.error().message;
    // Identifiers are kept exactly as sent.
    EXPECT_EQ(got->import_uuid, c.texts[0]);
    // "+7" is the one accepted number here that does not print back as it was sent.
    EXPECT_EQ(std::to_string(got->next_batch_index), c.texts[3] == "+7" ? "7" : c.texts[3]);
  }
  auto bad_target = row();
  // The brace is opened but never closed. Job id and status stay valid, so the check reaches the
  // calendar column.
  bad_target[1] = "{5f0c6f4e-3a1b-4c2d-9e8f-0a1b2c3d4e5f";
  EXPECT_EQ(parse_import_checkpoint_row(bad_target).error().message, "Invalid import target ID");
}

using ImportRequests = testing::ClientFixture;

TEST_F(ImportRequests, SendTheirTextsInOrder) {
  // The reply has to be a valid checkpoint row: the operation parses it, and anything else would
  // fail the assertion on its result.
  service.script("HAPI_BeginCalendarImport", [](const tavik::testing::FakeEnvelope& request) {
    return tavik::testing::HttpReply::json(tavik::testing::FakeEnvelope::success(request.req, row()).to_json());
  });
  service.script("HAPI_ImportCalendarBatch", [](const tavik::testing::FakeEnvelope& request) {
    return tavik::testing::HttpReply::json(tavik::testing::FakeEnvelope::success(request.req, row()).to_json());
  });
  // The empty target calendar must still arrive as the sixth text. Short ids such as "r0" and "ws"
  // pass, since uuids are checked in replies and not in what is sent.
  const BeginCalendarImport begin{"r0", "android", "ws", "create", "", "Name", "#112233", "src", "UTC"};
  ASSERT_TRUE(horlane_begin_calendar_import(client(), begin));
  const CalendarImportBatch batch{12, "r12", {"{\"a\":1}", "{\"b\":2}"}};
  ASSERT_TRUE(horlane_import_calendar_batch(client(), import_batch_request(kJob, batch)));
  const auto begun = service.requests("HAPI_BeginCalendarImport");
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0].p3, (tavik::testing::FakeTexts{"r0", "android", "canonical_events_v1", "ws", "create", "",
                                                     "Name", "#112233", "src", "UTC"}));
  const auto batches = service.requests("HAPI_ImportCalendarBatch");
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].p3, (tavik::testing::FakeTexts{kJob, "12", "r12"}));
  // Two documents arrive as two rows of one text, not one row of two, with their JSON text
  // unchanged.
  EXPECT_EQ(batches[0].p4, (tavik::testing::FakeRows{{"{\"a\":1}"}, {"{\"b\":2}"}}));
}

}  // namespace
}  // namespace qim_app_shared::core::horlane

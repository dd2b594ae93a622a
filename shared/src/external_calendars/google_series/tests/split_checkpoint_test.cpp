// The checkpoint record: its stored text, the strict reader, and the owner
// rules of loading and saving.
#include <gtest/gtest.h>

#include "external_calendars/google_series/split_checkpoint.h"
#include "external_calendars/google_series/split_execution.h"
#include "external_calendars/google_series/tests/series_fixture.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// A record caught in the middle of a run: the first of two moves is done and nothing is retired
// yet. Tests change single fields of it, so its values must stay in step with the literal strings
// they search for in its text.
Operation sample() {
  Operation op;
  op.request_key = std::string(64, 'a');
  op.summary = "Planning";
  op.original_summary = "Standup";
  op.boundary = json{{"timeZone", "Europe/Berlin"}, {"dateTime", "2024-01-15T09:00:00+01:00"}};
  op.owner = "user-1";
  op.account = testing::kAccount;
  op.calendar_id = testing::kCalendar;
  op.operation_id = std::string(32, 'b');
  op.master_id = testing::kMaster;
  op.master_etag = "\"m1\"";
  // The master is not an occurrence, so its original start is null; this also makes the round trip
  // cover a null inside a list.
  op.source_versions = {json{{"etag", "\"m1\""}, {"id", "weekly1"}, {"originalStartTime", nullptr}, {"status", "confirmed"}}};
  op.trim_patch = json{{"recurrence", {"RRULE:FREQ=WEEKLY;COUNT=2"}}};
  op.successor_body = json{{"id", op.operation_id}, {"summary", "Planning"}};
  // The two moves cover both shapes: one without a target, and one with an empty body and a target
  // that has an id, an entity tag and a patch.
  op.moves = {{"weekly1_x", json{{"dateTime", "2024-01-29T08:00:00Z"}}, json{{"summary", "Demo"}}, std::nullopt},
              {"weekly1_y", json{{"date", "2024-02-05"}}, json::object(),
               ExceptionTarget{"succ_y", "\"t\"", json{{"summary", "Y"}}}}};
  op.retire = {{"weekly1_x", "\"e5\""}};
  op.next_exception = 1;
  return op;
}

// Sizes no real split reaches, as a planted record could hold them: a plan
// of 50,000 carried-over edits reads in full (each closing brace once made
// the reader search the list from its start), and 100,000 open brackets are
// refused before a tree is built.
TEST(SplitCheckpointSizes, ALongPlanReadsInFullAndDeepNestingIsRefused) {
  Operation op = sample();
  op.moves.assign(50'000, op.moves.back());
  const auto read = read_operation(operation_text(op));
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, op);

  std::string deep = operation_text(sample());
  const std::string boundary = "\"boundary\":";
  // The brackets balance and unknown members are otherwise accepted, so depth is the only ground
  // left for refusing this text.
  deep.replace(deep.find(boundary), boundary.size(),
               "\"extra\":" + std::string(100'000, '[') + std::string(100'000, ']') + "," + boundary);
  EXPECT_FALSE(read_operation(deep));
}

class SplitCheckpoint : public testing::SeriesFixture {
 protected:
  // Reads the raw text past the loader, so that bytes can be compared and records checked that the
  // loader would refuse. Empty when nothing is stored.
  std::optional<std::string> stored_text() { return m_storage->read(checkpoint_key("user-1")).value(); }
};

// Saving must be repeatable to the byte and lossless, since a resumed run has nothing but this
// text to continue from.
TEST_F(SplitCheckpoint, ASavedRecordReloadsEqualAndWritesTheSameBytesTwice) {
  const Operation op = sample();
  ASSERT_TRUE(save_series_checkpoint("user-1", op));
  const auto first = stored_text();
  ASSERT_TRUE(save_series_checkpoint("user-1", op));
  EXPECT_EQ(stored_text(), first);
  // An unset successor is written as an explicit null and not left out.
  EXPECT_NE(first->find("\"successor\":null"), std::string::npos);
  auto loaded = load_series_checkpoint("user-1");
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, op);

  // The owner inside the record is checked against the user who saves. The refusal comes before
  // the write, so the earlier record is still there unchanged.
  Operation other = op;
  other.owner = "user-2";
  auto refused = save_series_checkpoint("user-1", other);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Google change belongs to another account");
  EXPECT_EQ(stored_text(), first);
}

TEST_F(SplitCheckpoint, TheReaderIsStrictAboutWhatItAccepts) {
  const std::string text = operation_text(sample());
  // Replaces the first match only. A pattern that is not in the text is reported by name, and
  // replace then throws, so a change in how records are written cannot turn a case into a test of
  // the unchanged text.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string out = text;
    const auto at = out.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return out.replace(at, from.size(), to);
  };
  struct Case {
    std::string name;
    std::string text;
    bool accepted;
  };
  // Unknown members are skipped, but a known one given twice is refused. Some members may be
  // missing, others such as summary may not, and numbers and booleans are not converted from other
  // forms. The record's own object counts as one level, so 126 brackets make a depth of 127, the
  // deepest accepted, and 127 brackets make 128.
  const std::vector<Case> cases = {
      {"as written", text, true},
      {"trailing white space", text + " \t\r\n", true},
      {"trailing character", text + "x", false},
      {"owner twice", with("\"owner\":\"user-1\"", "\"owner\":\"user-1\",\"owner\":\"user-1\""), false},
      {"unknown member", with("\"owner\":", "\"later\":{\"a\":[1]},\"owner\":"), true},
      {"no original summary", with("\"original_summary\":\"Standup\",", ""), true},
      {"no successor body", with("\"successor_body\":{\"id\":\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\",\"summary\":\"Planning\"},", ""), true},
      {"target without patch", with(",\"patch\":{\"summary\":\"Y\"}", ""), false},
      {"negative progress", with("\"next_exception\":1", "\"next_exception\":-1"), false},
      {"fractional progress", with("\"next_exception\":1", "\"next_exception\":1.5"), false},
      {"boolean as text", with("\"trimmed\":false", "\"trimmed\":\"false\""), false},
      {"no summary", with("\"summary\":\"Planning\",", ""), false},
      {"nested 127 deep", with("\"boundary\":", "\"extra\":" + std::string(126, '[') + std::string(126, ']') + ",\"boundary\":"), true},
      {"nested 128 deep", with("\"boundary\":", "\"extra\":" + std::string(127, '[') + std::string(127, ']') + ",\"boundary\":"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_operation(c.text);
    EXPECT_EQ(read.has_value(), c.accepted) << (read ? "" : read.error().message);
  }
  // Absent and null optional members read alike.
  EXPECT_FALSE(read_operation(with("\"successor_body\":{\"id\":\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\",\"summary\":\"Planning\"},", ""))->successor_body);
  // A missing original summary becomes empty text instead of an error.
  EXPECT_EQ(read_operation(with("\"original_summary\":\"Standup\",", ""))->original_summary, "");

  // The members in order as an array are a record too.
  json as_array = json::array();
  // The array form carries no names, so position alone decides which field a value lands in. The
  // list below is therefore the record's member order, and a member added to the record needs its
  // place here too.
  const json parsed = json::parse(text);
  for (const char* name : {"request_key", "summary", "original_summary", "boundary", "abandoned", "owner", "account",
                           "calendar_id", "operation_id", "master_id", "master_etag", "source_versions", "trim_patch",
                           "successor_body", "moves", "retire", "trimmed", "successor", "next_exception",
                           "next_retirement", "complete"})
    as_array.push_back(parsed[name]);
  auto from_array = read_operation(as_array.dump());
  ASSERT_TRUE(from_array) << from_array.error().message;
  EXPECT_EQ(*from_array, sample());
}

TEST_F(SplitCheckpoint, ARecordOfAnotherOwnerOrAnotherUserSignedInIsNotLoaded) {
  Operation op = sample();
  op.owner = "user-2";
  // Written straight to storage, because saving through save_series_checkpoint would refuse the
  // foreign owner.
  ASSERT_TRUE(m_storage->write(checkpoint_key("user-1"), operation_text(op)));
  auto foreign = load_series_checkpoint("user-1");
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().message, "Google change belongs to another account");
  // user-1 is the one signed in, so asking for user-2 fails for that reason, whatever is stored.
  auto switched = load_series_checkpoint("user-2");
  ASSERT_FALSE(switched);
  EXPECT_EQ(switched.error().message, "Account changed before saving calendar changes");
  ASSERT_TRUE(m_storage->remove(checkpoint_key("user-1")));
  auto nothing = load_series_checkpoint("user-1");
  // No record is a success with an empty optional, which keeps "nothing pending" apart from a
  // failed read.
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);
}

TEST_F(SplitCheckpoint, ProgressBeyondThePlanIsRefusedBeforeAnyRequest) {
  Operation op = sample();
  // The plan has two moves, so a position of 2 would mean that all are done; 3 points past the end
  // and must not be used as an index.
  op.next_exception = op.moves.size() + 1;
  // The transport is opened before the count is taken, so requests made while opening it cannot
  // blur the comparison.
  auto t = transport();
  const auto before = calendar_requests();
  auto ran = execute_series_split(t, "user-1", op);
  ASSERT_FALSE(ran);
  EXPECT_EQ(error_text(ran.error()), "Invalid Google split checkpoint");
  EXPECT_EQ(calendar_requests(), before);

  // A complete record answers its successor without a request or a store.
  op = sample();
  op.complete = true;
  op.successor = json{{"id", op.operation_id}};
  auto done = execute_series_split(t, "user-1", op);
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, op.successor);
  EXPECT_EQ(calendar_requests(), before);
  // Covers both runs above: neither the refused record nor the finished one was written to
  // storage.
  EXPECT_FALSE(stored_text());
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google_series

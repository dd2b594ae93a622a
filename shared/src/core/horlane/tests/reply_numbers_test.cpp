/*
 * Exercises the check that refuses a write's answer when a number field holds text its integer
 * type cannot take. Two tests go the whole way: they queue a fake answer on `service`, make one
 * call through `client()` and inspect the result or its error, so the answer must be queued before
 * the call. The last test hands rows straight to `write_reply_numbers_fit`. The row builders put
 * one text into the number columns they fill, which lets a single list of bad numbers serve every
 * write in `writes()`.
 */
#include "core/horlane/reply_numbers.h"

#include <functional>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/failure_cause.h"

namespace qim_app_shared::core::horlane {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::FakeTexts;
using tavik::testing::HttpReply;
using testing::ClientFixture;

// A title that reads as an absurd number: free text, never a number field.
constexpr const char* kNumberTitle = "99999999999999999999999";

// Columns 9, 10 and 23 are the number fields and get the same text, so a refusal doesn't tell
// which of them was caught.
FakeTexts event_row(const std::string& number) {
  FakeTexts row(36);
  row[0] = "ev-1";
  row[1] = "cal-1";
  row[4] = "confirmed";
  row[5] = "default";
  row[6] = kNumberTitle;
  row[9] = number;
  row[10] = number;
  row[23] = number;
  return row;
}

// Columns 17 and 21 are the number fields. The width matters as well: the last test cuts this row
// to 21 columns and then expects column 17 to go unjudged.
FakeTexts calendar_row(const std::string& number) {
  FakeTexts row(23);
  row[0] = "cal-1";
  row[3] = "user";
  row[5] = kNumberTitle;
  row[15] = "owner";
  row[17] = number;
  row[21] = number;
  return row;
}

// Each write of the calendar service and its answer with every number field
// holding `number`; the writes whose answers hold none are answered as they
// are, and only a number in the JSON around them can be absurd.
struct Write {
  const char* op;
  // Called twice for an accepted case, once for the body and once for the expected `p3`, so it
  // must give the same envelope for the same number.
  std::function<FakeEnvelope(const std::string& number)> reply;
  bool has_number_fields = true;
};

// The end-to-end test walks only this list, so a write left out of it is not covered there.
std::vector<Write> writes() {
  // `op` is captured by value because the inner lambda is kept in the returned `Write` and
  // outlives this call.
  const auto event = [](const char* op) {
    return Write{op, [op](const std::string& n) { return FakeEnvelope::success(op, event_row(n)); }};
  };
  const auto calendar = [](const char* op) {
    return Write{op, [op](const std::string& n) { return FakeEnvelope::success(op, calendar_row(n)); }};
  };
  const auto plain = [](const char* op, FakeTexts p3) {
    return Write{op, [op, p3](const std::string&) { return FakeEnvelope::success(op, p3); }, false};
  };
  return {
      event("HAPI_CreateEvent"),
      event("HAPI_PatchEvent"),
      event("HAPI_CreateRecurrenceException"),
      event("HAPI_DeleteRecurringFollowing"),
      {"HAPI_SplitRecurringSeries",
       [](const std::string& n) { return FakeEnvelope::success("HAPI_SplitRecurringSeries", event_row(n), {event_row(n)}); }},
      calendar("HAPI_CreateCalendar"),
      calendar("HAPI_PatchCalendar"),
      calendar("HAPI_SetCalendarTextPolicy"),
      {"HAPI_SetEventReminders",
       [](const std::string& n) { return FakeEnvelope::success("HAPI_SetEventReminders", {n}); }},
      {"HAPI_BatchApplyCalendarAccess",
       [](const std::string& n) { return FakeEnvelope::success("HAPI_BatchApplyCalendarAccess", {"cal-1", n}); }},
      plain("HAPI_DeleteEvent", {"ev-1", "cancelled", "cal-1"}),
      plain("HAPI_DeleteRecurrenceException", {}),
      plain("HAPI_DeleteCalendar", {}),
      plain("HAPI_RevokeCalendarAccess", {}),
      plain("HAPI_SetWorkingTimeZone", {"Europe/Berlin", kNumberTitle}),
  };
}

using WriteReplies = ClientFixture;

TEST_F(WriteReplies, ANumberNoFieldHoldsMakesEveryWritesReplyInvalid) {
  struct Case {
    const char* name;
    std::string number;
    bool in_json = false;  // also as a member beside the envelope's own
    // Expected outcome for writes with number fields; the others are judged by `in_json` as well.
    bool taken = false;
  };
  // The accepted numbers are not negative because the list is shared with
  // `HAPI_SetEventReminders`, whose count refuses a minus sign.
  const Case cases[] = {
      {"fitting numbers", "1767225600000", false, true},
      {"fitting numbers with a sign", "+42", false, true},
      {"beyond 64 bits", "99999999999999999999999"},
      {"below the smallest instant", "-9223372036854775809"},
      {"not finite", "1e400"},
      {"written as infinity", "Infinity"},
      {"a fraction", "1.5"},
      {"beyond 64 bits, in the JSON too", "99999999999999999999999", true},
      {"not finite, in the JSON too", "1e400", true},
  };
  for (const Write& write : writes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(write.op) + ": " + c.name);
      std::string body = write.reply(c.number).to_json();
      // Swaps the closing brace for one more member, so `{"a":1}` becomes `{"a":1,"n":1e400}`. The
      // number goes in unquoted, so such cases need text that is valid JSON number syntax.
      if (c.in_json) body = body.substr(0, body.size() - 1) + ",\"n\":" + c.number + "}";
      service.queue_http(write.op, HttpReply::json(body));
      auto reply = horlane_call_once(client(), write.op, {"cal-1"}, {}, {});
      // "1.5" is taken for `HAPI_DeleteCalendar`, whose answer never carries it, while "1e400" in
      // the JSON is refused for that write too.
      const bool taken = c.taken || (!write.has_number_fields && !c.in_json);
      ASSERT_EQ(bool(reply), taken) << (reply ? std::string() : reply.error().message);
      if (reply) {
        EXPECT_EQ(reply->p3, write.reply(c.number).p3) << "taken as sent, the number-like title too";
        continue;
      }
      EXPECT_TRUE(reply.error().message.starts_with("invalid reply from " + service.base_url() + "/api/horlane/"))
          << reply.error().message;
      EXPECT_TRUE(reply.error().cause.starts_with("invalid reply: ")) << reply.error().cause;
      EXPECT_EQ(kd_sockets::failure_cause(reply.error().message + ": " + reply.error().cause),
                kd_sockets::FailureCause::InvalidData);
    }
  }
}

// The series row holds a fitting "1", so the refusal, and the "1e400" in its cause, can only come
// from the successor row.
TEST_F(WriteReplies, ASplitsSuccessorRowIsCheckedAsItsSeriesIs) {
  service.queue_reply("HAPI_SplitRecurringSeries",
                      FakeEnvelope::success("HAPI_SplitRecurringSeries", event_row("1"), {event_row("1e400")}));
  auto reply = horlane_call_once(client(), "HAPI_SplitRecurringSeries", {"cal-1"}, {}, {});
  ASSERT_FALSE(reply);
  EXPECT_NE(reply.error().cause.find("1e400"), std::string::npos) << reply.error().cause;
}

TEST(WriteReplyNumbers, OnlyNumberShapedTextsOfNumberFieldsAreJudged) {
  struct Case {
    const char* text;
    bool fits_signed;    // an event's instant
    bool fits_unsigned;  // a saved count
  };
  // Text that doesn't read as a number from end to end passes, as "1e" does without exponent
  // digits. "1E+4" is refused although it equals 10000, because only plain integers fit.
  // 9223372036854775808 is one past the signed maximum but still fits unsigned.
  const Case cases[] = {
      {"", true, true},
      {"  ", true, true},
      {"12", true, true},
      {"+12", true, true},
      {" 12 ", true, true},
      {"not a number", true, true},
      {"12abc", true, true},
      {"1e", true, true},
      {".", true, true},
      {"-", true, true},
      {"1e400", false, false},
      {"1E+4", false, false},
      {"-1.5e-3", false, false},
      {".5", false, false},
      {"nan", false, false},
      {"-INF", false, false},
      {"-1", true, false},
      {"-9223372036854775808", true, false},
      {"-9223372036854775809", false, false},
      {"9223372036854775808", false, true},
      {"18446744073709551615", false, true},
      {"18446744073709551616", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kd_sockets::RObj reply;
    reply.p3 = event_row(c.text);
    EXPECT_EQ(bool(write_reply_numbers_fit("HAPI_PatchEvent", reply)), c.fits_signed);
    EXPECT_TRUE(write_reply_numbers_fit("HAPI_ListEventsUnified", reply)) << "a read's answer is its readers' own";
    reply.p3 = {c.text};
    EXPECT_EQ(bool(write_reply_numbers_fit("HAPI_SetEventReminders", reply)), c.fits_unsigned);
  }
  kd_sockets::RObj older_layout;
  older_layout.p3 = calendar_row("1e400");
  // Drops column 21 but keeps "1e400" in column 17, so acceptance here depends on the row's width
  // and not on its content.
  older_layout.p3.resize(21);
  EXPECT_TRUE(write_reply_numbers_fit("HAPI_CreateCalendar", older_layout)) << "its column 17 may hold a name";
}

}  // namespace
}  // namespace qim_app_shared::core::horlane

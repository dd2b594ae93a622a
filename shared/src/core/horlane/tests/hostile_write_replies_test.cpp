// Every calendar write the client sends, answered by the loopback service in
// the ways a broken proxy, a captive portal or a faulty service answers: the
// write fails with a readable error, nothing counts it as done, and the next
// write goes through as usual.

#include <string>
#include <vector>

#include "core/horlane/client.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane::hostile_write_replies {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;
using testing::ClientFixture;

constexpr const char* kEdit = "7d1e2f3a-4b5c-4d6e-8f70-81a2b3c4d5e6";
constexpr const char* kPortalPage =
    "<!DOCTYPE html><html><head><title>Sign in to the network</title></head>"
    "<body><form action=\"/login\"><input name=\"user\"></form></body></html>";

// The calendar writes of the client, each with fields long enough for its
// request id.
const std::vector<std::string>& calendar_writes() {
  static const std::vector<std::string> writes = {
      "HAPI_CreateEvent",          "HAPI_PatchEvent",
      "HAPI_DeleteEvent",          "HAPI_SplitRecurringSeries",
      "HAPI_DeleteRecurringFollowing", "HAPI_CreateRecurrenceException",
      "HAPI_DeleteRecurrenceException", "HAPI_SetEventReminders",
      "HAPI_CreateCalendar",       "HAPI_PatchCalendar",
      "HAPI_DeleteCalendar",       "HAPI_SetCalendarTextPolicy",
      "HAPI_BatchApplyCalendarAccess", "HAPI_RevokeCalendarAccess",
      "HAPI_SetWorkingTimeZone",   "HAPI_BeginCalendarImport",
      "HAPI_ImportCalendarBatch",  "HAPI_FinishCalendarImport",
      "HAPI_CancelCalendarImport",
  };
  return writes;
}

struct Hostile {
  const char* name;
  HttpReply (*reply)(const std::string& op);
  // What the error must say, in its message or its cause.
  const char* says;
};

std::string success_json(const std::string& op) { return FakeEnvelope::success(op, {"cal-1"}).to_json(); }

// A whole, valid success envelope with one more member that makes it 50 MB:
// read whole, it would be taken.
HttpReply fifty_megabytes(const std::string& op) {
  const std::string json = success_json(op);
  std::string body = json.substr(0, json.size() - 1) + ",\"pad\":\"";
  body.append(50u << 20, 'x');
  body += "\"}";
  return HttpReply::json(std::move(body));
}

const Hostile kHostile[] = {
    {"an HTML page with 200",
     [](const std::string&) { return HttpReply{200, kPortalPage, "text/html; charset=utf-8"}; }, "not JSON"},
    {"a truncated JSON body",
     [](const std::string& op) {
       const std::string json = success_json(op);
       return HttpReply::json(json.substr(0, json.size() / 2));
     },
     "failed to decode"},
    {"500 with an HTML body",
     [](const std::string&) { return HttpReply{500, kPortalPage, "text/html"}; }, "HTTP 500"},
    {"a 50 MB body", fifty_megabytes, "limit"},
    {"an absurd number beside the envelope",
     [](const std::string& op) {
       const std::string json = success_json(op);
       return HttpReply::json(json.substr(0, json.size() - 1) + ",\"p7\":1e400}");
     },
     "invalid reply"},
};

class HostileWriteReplies : public ClientFixture {
 protected:
  HorlaneClient editor() {
    HorlaneClient c = client();
    c.edit_identity = kEdit;
    return c;
  }
  // The journaled writes go as an event save sends them.
  HorlaneClient sender(const std::string& op) {
    return horlane_is_journaled_op(op).journaled ? editor() : client();
  }
  static void forget_journal() {
    {
      const JournalPermit permit = wait_for_horlane_journal();
      ASSERT_TRUE(store_horlane_journal(permit, "u1", {}));
    }
    if (auto notice = unconfirmed_change_notice()) clear_unconfirmed_change(notice->record);
  }
};

// Each case its own change: the service answers a request id it has seen
// with the answer it gave it.
Texts fields(const char* title) {
  Texts f(16);
  f[0] = "cal-1";
  f[1] = title;
  return f;
}

bool mentions(const qim::Error& error, std::string_view part) {
  return error.message.find(part) != std::string::npos || error.cause.find(part) != std::string::npos;
}

TEST_F(HostileWriteReplies, EachWriteFailsClearlyKeepsNothingHalfDoneAndTheNextOneGoesThrough) {
  for (const std::string& op : calendar_writes()) {
    for (const Hostile& hostile : kHostile) {
      SCOPED_TRACE(op + ": " + hostile.name);
      const auto counter = calendar_change_counter();
      const int wakes_before = wakes();
      service.queue_http(op, hostile.reply(op));
      auto reply = horlane_call(sender(op), op, fields(hostile.name), {}, {});
      ASSERT_FALSE(reply) << "taken as success";
      EXPECT_FALSE(reply.error().message.empty());
      EXPECT_TRUE(mentions(reply.error(), hostile.says))
          << reply.error().message << " / " << reply.error().cause;
      EXPECT_EQ(calendar_change_counter(), counter) << "counted as a change";
      EXPECT_EQ(wakes(), wakes_before);
      EXPECT_TRUE(signed_in());

      if (horlane_is_journaled_op(op).journaled) {
        // Sent, its result unknown: kept to be sent again under its id,
        // never stored as answered nor given up.
        auto stored = load_horlane_mutation("u1");
        ASSERT_TRUE(stored && *stored);
        EXPECT_EQ((*stored)->api, op);
        EXPECT_TRUE((*stored)->sent);
        EXPECT_FALSE((*stored)->response);
        EXPECT_FALSE((*stored)->closed);
        forget_journal();
      }

      service.queue_reply(op, FakeEnvelope::success(op, {"cal-1"}));
      auto next = horlane_call_once(client(), op, fields("next"), {}, {});
      ASSERT_TRUE(next) << next.error().message;
    }
  }
}

// A save answered by a hostile reply is sent again under the same request id
// and lands once.
TEST_F(HostileWriteReplies, ASaveAnsweredBadlyIsResentUnderItsIdAndAppliedOnce) {
  for (const Hostile& hostile : kHostile) {
    SCOPED_TRACE(hostile.name);
    forget_journal();
    const auto before = service.events().size();
    Texts f(15);
    f[0] = "cal";
    f[1] = std::string("Lunch after ") + hostile.name;
    service.queue_http("HAPI_CreateEvent", hostile.reply("HAPI_CreateEvent"));
    ASSERT_FALSE(horlane_call(editor(), "HAPI_CreateEvent", f, {}, {}));
    auto again = horlane_call(editor(), "HAPI_CreateEvent", f, {}, {});
    ASSERT_TRUE(again) << again.error().message;
    const auto sent = service.requests("HAPI_CreateEvent");
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 1].p3[14], sent[sent.size() - 2].p3[14]);
    EXPECT_EQ(service.events().size(), before + 1);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::hostile_write_replies

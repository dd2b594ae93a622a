/*
 * Checks how a reply with event counts per day is held against the request and turned into
 * windows, reused calendars and forbidden ones. The first tests pass check_density_reply a
 * matching pair, chunk() and good_reply(), and then spoil one detail at a time. The later ones go
 * through horlane_load_density_chunk and the fake service, so they also cover the request and the
 * checks made before sending. Answers must come in the order of the selectors, one for each.
 */
#include "core/horlane/density.h"

#include <functional>

#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane {
namespace {

using namespace std::chrono;
using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;

// The end day is exclusive, so January 1 to 11 is 10 days, the count good_reply() states. A
// selector pairs a calendar with the token the client holds for it, and "b" alone has one, so it
// alone can be answered with "reuse".
DensityChunk chunk() {
  return {year{2024} / January / 1, year{2024} / January / 11, "Europe/Paris",
          {{"a", ""}, {"b", "d1:old"}, {"c", ""}}};
}

// Builds the answer for one calendar: p3 holds its id, outcome, token and role, and p4 the runs.
// It leaves req empty, as nested answers do here.
RObj answer(Texts p3, Rows runs = {}) {
  RObj r;
  r.p1 = "Success";
  r.p3 = std::move(p3);
  r.p4 = std::move(runs);
  return r;
}

RObj good_reply() {
  RObj r;
  r.req = "HAPI_LoadHorlaneDensityWindows";
  r.p1 = "Success";
  // The first three texts repeat the request and the fourth is its length in days. They are
  // compared as text, so the cases below refuse "0010" and "+10" though both mean ten.
  r.p3 = {"2024-01-01", "2024-01-11", "Europe/Paris", "10", "1", "1096", "200"};
  r.p6 = {answer({"a", "replace", "d1:new", "owner"}, {{"0", "2", "3", "1"}, {"2", "+8", "1", "0"}}),
          answer({"b", "reuse", "d1:old", "reader"}), answer({"c", "forbidden", "", ""})};
  return r;
}

TEST(DensityReply, AWellFormedReplyGivesWindowsAndForbiddenCalendars) {
  auto result = check_density_reply(chunk(), good_reply());
  ASSERT_TRUE(result) << result.error().message;
  ASSERT_EQ(result->windows.size(), 1u);
  const DensityWindow& w = result->windows[0];
  EXPECT_EQ(w.calendar_id, "a");
  EXPECT_EQ(w.zone_name, "Europe/Paris");
  EXPECT_EQ(w.token, "d1:new");
  EXPECT_EQ(w.role, "owner");
  // A row reads start day, length, count, flag, while DensityRun puts the count first:
  // {"0","2","3","1"} becomes {3, 0, 2, 1}. The second row shows that a plus sign is accepted in
  // runs, "+8" being 8.
  EXPECT_EQ(w.runs, (std::vector<DensityRun>{{3, 0, 2, 1}, {1, 2, 8, 0}}));
  EXPECT_EQ(w.start, year{2024} / January / 1);
  // Calendar "b" was answered with "reuse", so it appears neither among the windows nor here.
  EXPECT_EQ(result->forbidden, (std::vector<std::string>{"c"}));
}

TEST(DensityReply, EachMalformedReplyGivesItsOwnError) {
  struct Case {
    const char* want;
    std::function<void(RObj&)> spoil;
  };
  // The run cases rest on two runs, days 0 to 1 and days 2 to 9. Starting the second at 1 makes
  // them overlap, and a length of 9 ends it at 2 + 9 = 11, past the 10 days. A count of 0 and a
  // flag of 2 are out of bounds too, and 65536 no longer fits in 16 bits. Role "freebusy" fails
  // because the first run counts 3 events, which such a calendar may not reveal.
  const Case cases[] = {
      {"density response window/version mismatch", [](RObj& r) { r.p3[3] = "0010"; }},
      {"density response window/version mismatch", [](RObj& r) { r.p3[3] = "+10"; }},
      {"density response window/version mismatch", [](RObj& r) { r.p3[5] = "1095"; }},
      {"density response window/version mismatch", [](RObj& r) { r.p3.pop_back(); }},
      {"density response window/version mismatch", [](RObj& r) { r.p1 = "Fail"; }},
      {"incomplete density snapshot", [](RObj& r) { r.p6.pop_back(); }},
      {"density calendar mismatch", [](RObj& r) { r.p6[0].p3[0] = "b"; }},
      {"density calendar mismatch", [](RObj& r) { r.p6[1].p1 = "Fail"; }},
      {"incomplete density window", [](RObj& r) { r.p6[0].p3[1] = "refresh"; }},
      {"invalid density authority", [](RObj& r) { r.p6[0].p3[2] = "d2:x"; }},
      {"invalid density authority", [](RObj& r) { r.p6[0].p3[3] = "Owner"; }},
      {"invalid density run", [](RObj& r) { r.p6[0].p4[0].pop_back(); }},
      {"cannot parse integer from empty string", [](RObj& r) { r.p6[0].p4[0][1] = ""; }},
      {"invalid digit found in string", [](RObj& r) { r.p6[0].p4[0][0] = "-0"; }},
      {"invalid digit found in string", [](RObj& r) { r.p6[0].p4[0][2] = " 7"; }},
      {"number too large to fit in target type", [](RObj& r) { r.p6[0].p4[0][0] = "65536"; }},
      {"invalid density run bounds", [](RObj& r) { r.p6[0].p4[1][0] = "1"; }},
      {"invalid density run bounds", [](RObj& r) { r.p6[0].p4[1][1] = "9"; }},
      {"invalid density run bounds", [](RObj& r) { r.p6[0].p4[0][2] = "0"; }},
      {"invalid density run bounds", [](RObj& r) { r.p6[0].p4[0][3] = "2"; }},
      {"invalid availability density",
       [](RObj& r) { r.p6[0].p3[3] = "freebusy"; }},
      {"invalid forbidden density", [](RObj& r) { r.p6[2].p3[3] = "reader"; }},
      {"invalid density reuse authority/data", [](RObj& r) { r.p6[1].p3[3] = "Reader"; }},
      {"invalid density reuse authority/data", [](RObj& r) { r.p6[1].p4 = {{"0", "1", "1", "0"}}; }},
      {"invalid density reuse token", [](RObj& r) { r.p6[1].p3[2] = "d1:other"; }},
  };
  for (const auto& c : cases) {
    // A fresh reply per case keeps one spoiled detail from hiding the next.
    RObj reply = good_reply();
    c.spoil(reply);
    SCOPED_TRACE(c.want);
    auto result = check_density_reply(chunk(), reply);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.want);
  }
}

TEST(DensityReply, EdgesThatAreAccepted) {
  // A run may end exactly at the window's end; "replace" without runs is an
  // empty window; a free/busy calendar may have runs of one event.
  RObj reply = good_reply();
  // The second run starts where the first ends and reaches 1 + 9 = 10, the exact end of the
  // window.
  reply.p6[0].p4 = {{"0", "1", "1", "0"}, {"1", "9", "1", "0"}};
  reply.p6[0].p3[3] = "freebusy";
  ASSERT_TRUE(check_density_reply(chunk(), reply));
  reply.p6[0].p4.clear();
  auto empty = check_density_reply(chunk(), reply);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->windows[0].runs.empty());

  // Reuse needs a token the client actually sent.
  DensityChunk without_token = chunk();
  // Both sides now hold an empty token, so a bare comparison would find them equal. The reply must
  // still be refused, because the client has nothing to reuse.
  without_token.selectors[1][1] = "";
  reply = good_reply();
  reply.p6[1].p3[2] = "";
  auto reused = check_density_reply(without_token, reply);
  ASSERT_FALSE(reused);
  EXPECT_EQ(reused.error().message, "invalid density reuse token");
}

TEST(DensityReply, SpansOutsideTheProtocolAreMismatches) {
  DensityChunk long_window = chunk();
  long_window.end = year{2027} / January / 2;  // 1097 days
  RObj reply = good_reply();
  // The reply agrees with the request in every field, including the 1097 days, so the refusal can
  // come only from the span being longer than 1096.
  reply.p3 = density_request_fields(long_window);
  reply.p3.insert(reply.p3.end(), {"1097", "1", "1096", "200"});
  auto result = check_density_reply(long_window, reply);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "density response window/version mismatch");
}

using DensityRequest = testing::ClientFixture;

TEST_F(DensityRequest, SendsTheWindowAndSelectorsAndChecksTheAnswer) {
  service.script("HAPI_LoadHorlaneDensityWindows", [](const FakeEnvelope& request) {
    FakeEnvelope reply = FakeEnvelope::success(request.req);
    reply.p3 = request.p3;
    reply.p3.insert(reply.p3.end(), {"10", "1", "1096", "200"});
    for (const auto& selector : request.p4) {
      FakeEnvelope a = FakeEnvelope::success("");
      a.p3 = {selector[0], "replace", "d1:" + selector[0], "writer"};
      a.p4 = {{"3", "1", "2", "0"}};
      reply.p6.push_back(a);
    }
    return HttpReply::json(reply.to_json());
  });
  DensityChunk request = chunk();
  request.selectors = {{"a", ""}, {"b", "d1:old"}};
  auto result = horlane_load_density_chunk(client(), request);
  ASSERT_TRUE(result) << result.error().message;
  ASSERT_EQ(result->windows.size(), 2u);
  EXPECT_EQ(result->windows[1].token, "d1:b");
  const auto sent = service.requests("HAPI_LoadHorlaneDensityWindows");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3, (Texts{"2024-01-01", "2024-01-11", "Europe/Paris"}));
  EXPECT_EQ(sent[0].p4, (Rows{{"a", ""}, {"b", "d1:old"}}));
}

TEST_F(DensityRequest, CountsEventsPerDayOfTheZoneAndReusesWhatTheClientHolds) {
  // This is 10:00 UTC on January 2, 11:00 in Paris, so the timed events fall on the same day in
  // both zones.
  const std::int64_t jan2_10h = sys_days(year{2024} / January / 2).time_since_epoch().count() * 86400000LL +
                                10 * 3600000LL;
  auto event = [](std::string id, std::string calendar, std::int64_t start, std::int64_t end, bool all_day) {
    Texts row(36);
    row[0] = std::move(id);
    row[1] = std::move(calendar);
    row[9] = std::to_string(start);
    row[10] = std::to_string(end);
    row[11] = all_day ? "1" : "0";
    return row;
  };
  service.add_event(event("e1", "a", jan2_10h, jan2_10h + 3600000, false));
  service.add_event(event("e2", "a", jan2_10h + 7200000, jan2_10h + 10800000, false));
  // Midnight to midnight in Paris: 23:00 to 23:00 UTC in winter.
  const std::int64_t jan3_paris = jan2_10h + 13 * 3600000LL;
  service.add_event(event("e3", "a", jan3_paris, jan3_paris + 86400000LL, true));
  service.add_event(event("e4", "fb", jan2_10h, jan2_10h + 3600000, false));
  service.add_event(event("e5", "fb", jan2_10h + 3600000, jan2_10h + 7200000, false));
  service.set_density_role("fb", "freebusy");
  service.forbid_density("gone");

  DensityChunk request = chunk();
  request.selectors = {{"a", ""}, {"fb", ""}, {"gone", ""}};
  auto result = horlane_load_density_chunk(client(), request);
  ASSERT_TRUE(result) << result.error().message;
  ASSERT_EQ(result->windows.size(), 2u);
  // Day 1 is January 2 with two timed events, and day 2 is January 3 with the all-day one, whose
  // run has the flag set. Counted in UTC, that event would begin on January 2 already.
  EXPECT_EQ(result->windows[0].runs, (std::vector<DensityRun>{{2, 1, 1, 0}, {1, 2, 1, 1}}));
  EXPECT_EQ(result->windows[1].role, "freebusy");
  // Two events on this calendar still give a count of 1, since a free/busy role learns that the
  // day is taken but not how often.
  EXPECT_EQ(result->windows[1].runs, (std::vector<DensityRun>{{1, 1, 1, 0}}));
  EXPECT_EQ(result->forbidden, (std::vector<std::string>{"gone"}));

  // Sending back the token just received gives neither a window nor a forbidden entry, which tells
  // the caller to keep what it holds.
  request.selectors = {{"a", result->windows[0].token}};
  auto reused = horlane_load_density_chunk(client(), request);
  ASSERT_TRUE(reused) << reused.error().message;
  EXPECT_TRUE(reused->windows.empty());
  EXPECT_TRUE(reused->forbidden.empty());
}

TEST_F(DensityRequest, RefusesAmbiguousSelectorsBeforeSending) {
  struct Case {
    std::vector<DensitySelector> selectors;
    const char* want;
  };
  // The last case repeats one selector 201 times and is refused for its number, so the size is
  // checked ahead of duplicates. A duplicate is refused even when its token differs.
  const Case cases[] = {
      {{}, "invalid density selectors"},
      {{{"a", ""}, {"", ""}}, "invalid density selectors"},
      {{{"a", ""}, {}}, "invalid density selectors"},
      {{{"a", ""}, {"a", "d1:x"}}, "duplicate density selector"},
      {std::vector<DensitySelector>(201, DensitySelector{"a", ""}), "invalid density selectors"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    DensityChunk request = chunk();
    request.selectors = c.selectors;
    auto result = horlane_load_density_chunk(client(), request);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.want);
  }
  EXPECT_EQ(service.server().request_count(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane

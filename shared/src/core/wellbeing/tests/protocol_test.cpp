/*
 * Checks how a reply made of text tables is turned into a WellbeingResponse. golden() builds one
 * valid reply; the first test compares its decoded form in full, and the second applies one change
 * to a fresh copy and expects the reply as a whole to be accepted or refused. The last test covers
 * the parser for integer texts by itself. Any new column in the tables has to be added both to
 * golden() and to the expected value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/wellbeing/protocol.h"
#include "core/wellbeing/text_rules.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::RObj;

const std::string kGen = "11111111-1111-4111-8111-111111111111";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kPolicy = "33333333-3333-4333-8333-333333333333";
const std::string kOp = "44444444-4444-4444-8444-444444444444";
// 64 lower-case hex characters. The upper-case case further down changes only the last one, so
// letter case is all it tests.
const std::string kRev = std::string(63, 'a') + "f";

RObj golden() {
  RObj r;
  r.req = "HAPI_GetMyWellbeingHabit";
  r.p1 = "Success";
  r.p2 = "000000";
  // Nine header texts: format version, generation, receipt, two cursors, the has_more flag, sync
  // state, server time and meta. The plus sign on the time is deliberate, as a signed number must
  // be accepted.
  r.p3 = {"1", kGen, "rcpt", "c1", "c2", "1", "current", "+1700000000000",
          R"({"sections":{"habits":{"complete":true,"next_cursor":""}},"account_version":-5})"};
  // The second row is a deleted record: version 0, no revision and a body that decoding is
  // expected to drop.
  r.p4 = {{"habit", kHabit, "3", kRev, "0", "", "2024-03-05", R"({"name":"Walk"})"},
          {"policy", kPolicy, "0", "", "1", kHabit, "", R"({"gone":true})"}};
  // Five tables by position: cells, periods, outcomes, range values and invalidations. The period
  // table is empty but has to be there, since a reply with four tables is refused.
  r.p5 = {{{kHabit, "2024-03-05", "2024-03-04", "2024-03-11", "partial", "2", "{\"target\":4}", "km", "", "255",
            "0.25", "7", kPolicy, "1700000100000", "", "quantity"}},
          {},
          {{kOp, "replayed", "000000", "null", R"([{"kind":"habit","uuid":"u","version":3,"revision":"r","deleted":false}])",
            "-1"},
           {kOp, "conflict", "219905", R"([["habit","u"]])", "null", "2"}},
          {{kHabit, "2024-03-01", "2024-04-01", "t", "[1,2]"}},
          {{R"({"sections":["habits"]})"}}};
  return r;
}

TEST(WellbeingReply, GoldenReplyDecodesExactly) {
  auto got = handle_wellbeing_response(golden());
  ASSERT_TRUE(got);
  WellbeingResponse want;
  want.generation = kGen;
  want.receipt = "rcpt";
  want.sync_cursor = "c1";
  want.next_cursor = "c2";
  want.has_more = true;
  want.sync_state = "current";
  want.server_now_ms = 1700000000000;
  want.meta.sections["habits"] = {true, ""};
  want.meta.account_version = -5;
  // The deleted policy comes out with the body {} although {"gone":true} was sent, so content of
  // deleted records does not reach callers.
  want.records = {{"habit", kHabit, 3, kRev, false, "", "2024-03-05", R"({"name":"Walk"})"},
                  {"policy", kPolicy, 0, "", true, kHabit, "", "{}"}};
  Cell cell;
  cell.habit_uuid = kHabit;
  cell.date = "2024-03-05";
  cell.period_start = "2024-03-04";
  cell.period_end = "2024-03-11";
  cell.state = "partial";
  cell.value = "2";
  cell.goal = "{\"target\":4}";
  cell.unit = "km";
  cell.flags = 255;
  // 0.25 has an exact binary form, so comparing the whole response with == is reliable.
  cell.progress = 0.25;
  cell.version = 7;
  cell.policy_uuid = kPolicy;
  cell.next_boundary_ms = 1700000100000;
  cell.answer_kind = "quantity";
  want.cells = {cell};
  // A null list of conflicts or records becomes an empty list. One entry is sent as an object and
  // another as an array, and both forms are read.
  want.outcomes = {{kOp, "replayed", "000000", {}, {{"habit", "u", 3, "r", false}}, -1},
                   {kOp, "conflict", "219905", {{"habit", "u"}}, {}, 2}};
  want.range_values = {{kHabit, "2024-03-01", "2024-04-01", "t", "[1,2]"}};
  // Only sections was sent; the two members left out become empty lists.
  want.invalidations = {{{}, {}, {"habits"}}};
  EXPECT_EQ(*got, want);
}

TEST(WellbeingReply, OneBadFieldRejectsTheWholeReply) {
  struct Case {
    const char* name;
    std::function<void(RObj&)> change;
    bool ok;
  };
  // The return type is spelled out as a reference. Without it the lambda would return a copy, and
  // the changes would never reach the reply.
  auto cell = [](RObj& r) -> kd_sockets::TextRow& { return r.p5[0][0]; };
  // Most cases must fail, and the three that pass mark the limits: an empty generation is allowed
  // when the reply is a failure, a record kind may be empty, and progress may be blank. Flags end
  // at 255, so 256 is refused, and progress stays within 0 and 1, which also rules out inf and
  // nan. A version of 0 must come without a revision.
  const Case cases[] = {
      {"header version 2", [](RObj& r) { r.p3[0] = "2"; }, false},
      {"eight header texts", [](RObj& r) { r.p3.pop_back(); }, false},
      {"ten header texts", [](RObj& r) { r.p3.push_back(""); }, false},
      {"four p5 tables", [](RObj& r) { r.p5.pop_back(); }, false},
      {"non-empty p6", [](RObj& r) { r.p6.emplace_back(); }, false},
      {"empty generation on success", [](RObj& r) { r.p3[1].clear(); }, false},
      {"empty generation on fail", [](RObj& r) { r.p1 = "Fail"; r.p3[1].clear(); }, true},
      {"upper-case sync state", [](RObj& r) { r.p3[6] = "Current"; }, false},
      {"has_more as word", [](RObj& r) { r.p3[5] = "true"; }, false},
      {"clock with space", [](RObj& r) { r.p3[7] = " 1"; }, false},
      {"clock with point", [](RObj& r) { r.p3[7] = "1.0"; }, false},
      {"bad meta", [](RObj& r) { r.p3[8] = "null"; }, false},
      {"upper-case revision", [](RObj& r) { r.p4[0][3] = std::string(63, 'a') + "F"; }, false},
      {"version 0 with revision", [](RObj& r) { r.p4[1][3] = kRev; }, false},
      {"array body", [](RObj& r) { r.p4[1][7] = "[]"; }, false},
      {"empty kind", [](RObj& r) { r.p4[0][0].clear(); }, true},
      {"upper-case uuid", [](RObj& r) { r.p4[0][1] = "22222222-2222-4222-8222-22222222222A"; }, false},
      {"nil uuid", [](RObj& r) { r.p4[0][1] = "00000000-0000-0000-0000-000000000000"; }, false},
      {"unpadded date", [](RObj& r) { r.p4[0][6] = "2024-3-05"; }, false},
      {"29 February of 2023", [](RObj& r) { r.p4[0][6] = "2023-02-29"; }, false},
      {"progress 1.5", [cell](RObj& r) { cell(r)[10] = "1.5"; }, false},
      {"progress negative", [cell](RObj& r) { cell(r)[10] = "-0.1"; }, false},
      {"progress infinite", [cell](RObj& r) { cell(r)[10] = "inf"; }, false},
      {"progress not a number", [cell](RObj& r) { cell(r)[10] = "nan"; }, false},
      {"progress empty", [cell](RObj& r) { cell(r)[10].clear(); }, true},
      {"flags 256", [cell](RObj& r) { cell(r)[9] = "256"; }, false},
      {"flags -1", [cell](RObj& r) { cell(r)[9] = "-1"; }, false},
      {"empty period start", [cell](RObj& r) { cell(r)[2].clear(); }, false},
      {"unknown cell state", [cell](RObj& r) { cell(r)[4] = "done"; }, false},
      {"bad goal json", [cell](RObj& r) { cell(r)[6] = "{"; }, false},
      {"period table row short", [](RObj& r) { r.p5[1].push_back({kHabit}); }, false},
      {"unknown status", [](RObj& r) { r.p5[2][0][1] = "ok"; }, false},
      {"five-digit code", [](RObj& r) { r.p5[2][0][2] = "21913"; }, false},
      {"empty conflicts", [](RObj& r) { r.p5[2][0][3].clear(); }, false},
      {"invalidation null", [](RObj& r) { r.p5[4][0][0] = "null"; }, false},
      {"range value not json", [](RObj& r) { r.p5[3][0][4] = "x"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one change cannot carry over into the next.
    RObj r = golden();
    c.change(r);
    EXPECT_EQ(handle_wellbeing_response(r).has_value(), c.ok);
  }
}

TEST(WellbeingReply, IntegerTexts) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> want;
  };
  // The smallest int64 is accepted, while one past the largest gives no value instead of wrapping.
  // A sign needs digits right after it, so "+", "-" and "+-1" fail, as do empty text and exponent
  // notation.
  const Case cases[] = {{"+5", 5},   {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt},
                        {"+", std::nullopt}, {"-", std::nullopt}, {"", std::nullopt}, {"1e3", std::nullopt},
                        {"+-1", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_integer_text(c.text), c.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing

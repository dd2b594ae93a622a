/*
 * Turns a well-formed reply into a broken one, to try how clients check what they receive. The
 * factory functions describe a fault and spoil_reply() carries it out on a finished envelope. For
 * a violation it first appends a valid row to each table and then runs the table entry of that
 * name, so the entry has a good value to spoil. Rate limits, plain codes and generation changes
 * are only described here, and spoil_reply() leaves the reply as it is for them.
 */
#include "testing/fake_calendar/fake_wellbeing_faults.h"

namespace tavik::testing {
namespace {

// Lower-case identifiers of the valid rows. The first serves the record, the outcome and the
// range; the habit's is also the record's parent.
const char* const kRowUuid = "77777777-7777-4777-8777-777777777777";
const char* const kHabitUuid = "22222222-2222-4222-8222-222222222222";
const char* const kPolicyUuid = "33333333-3333-4333-8333-333333333333";

// Well-formed metadata that stays in place when a violation concerns another part of the reply, so
// that it adds no second error. Violations of the metadata itself replace the whole text.
const char* const kMeta =
    R"({"sections":{"habits":{"complete":true,"next_cursor":""}},"from_date":"2024-03-01","to_date":"2024-03-31",)"
    R"("account_version":3,"stats_pending":false,"capabilities":{"x":1},"current_dates":["2024-03-05"],)"
    R"("windows":[{"index":0,"from_date":"2024-03-01","to_date":"2024-03-31","habit_uuids":["h"],"complete":true,)"
    R"("next_cursor":"","token":"t","unchanged":false}],"reflection_complete":true,"reset_complete":false,)"
    R"("import_checkpoint":null})";

// These helpers return the last row of a table, the one add_valid_rows() has just appended. They
// need that call first, since back() on an empty table is undefined.
FakeTexts& record(FakeEnvelope& e) { return e.p4.back(); }
FakeTexts& cell(FakeEnvelope& e) { return e.p5[0].back(); }
FakeTexts& period(FakeEnvelope& e) { return e.p5[1].back(); }
FakeTexts& outcome(FakeEnvelope& e) { return e.p5[2].back(); }
FakeTexts& range(FakeEnvelope& e) { return e.p5[3].back(); }
FakeTexts& invalidation(FakeEnvelope& e) { return e.p5[4].back(); }
// Index 8 exists only once the header has nine texts, which add_valid_rows() ensures.
std::string& meta(FakeEnvelope& e) { return e.p3[8]; }

// Sixteen texts, used for day cells and period cells alike. The violations below address them by
// index, for example 4 for the state, 10 for the progress, 12 for the policy and 14 for the timer,
// which may be empty. Changing the order here means changing those indexes too.
FakeTexts valid_cell() {
  return {kHabitUuid, "2024-03-05", "2024-03-04", "2024-03-10", "success", "1", "true", "", "",
          "0",        "0.5",        "1",          kPolicyUuid,  "0",       "",  "boolean"};
}

// Wraps a statement in a lambda without captures. Commas are fine inside parentheses or a string
// literal, but a bare one, as in a braced list, would split the macro's arguments.
#define V(name, body) {name, [](FakeEnvelope& e) { body; }}

// Each entry alters a reply that add_valid_rows() has prepared, and its name is the key
// spoil_reply() looks up, so names must stay unique. Many values sit just past a limit:
// 9223372036854775808 is one more than the largest signed 64-bit number, 2023 has no 29 February,
// a revision of 63 digits is one short of the valid 64, and the seventeenth text of a period
// follows sixteen valid ones.
const std::vector<WellbeingViolation> kViolations = {
    // The envelope's layout and header.
    V("header of 8 texts", e.p3.pop_back()),
    V("header of 10 texts", e.p3.push_back("")),
    V("protocol version 2", e.p3[0] = "2"),
    V("4 tables", e.p5.pop_back()),
    V("nested replies", e.p6.push_back(FakeEnvelope::success(""))),
    V("generation in upper case", e.p3[1] = "11111111-1111-4111-8111-11111111111A"),
    V("nil generation", e.p3[1] = "00000000-0000-0000-0000-000000000000"),
    V("success without generation", e.p3[1] = ""),
    V("has_more as a word", e.p3[5] = "true"),
    V("sync state Current", e.p3[6] = "Current"),
    V("server clock 1.5", e.p3[7] = "1.5"),
    V("server clock with a space", e.p3[7] = " 5"),
    V("server clock beyond 64 bits", e.p3[7] = "9223372036854775808"),
    V("server clock a sign alone", e.p3[7] = "+"),
    // Records.
    V("record of 7 texts", record(e).pop_back()),
    V("record uuid in upper case", record(e)[1] = "77777777-7777-4777-8777-77777777777A"),
    V("record parent not a uuid", record(e)[5] = "parent"),
    V("record date not zero padded", record(e)[6] = "2024-3-05"),
    V("record version negative", record(e)[2] = "-1"),
    V("record revision in upper case", record(e)[3] = std::string(64, 'A')),
    V("record revision of 63 digits", record(e)[3] = std::string(63, 'a')),
    V("record revision at version 0", record(e)[2] = "0"),
    V("record deleted flag 2", record(e)[4] = "2"),
    V("record body an array", record(e)[7] = "[]"),
    V("record body two values", record(e)[7] = "{} {}"),
    // Day and period cells.
    V("cell of 15 texts", cell(e).pop_back()),
    V("cell habit not a uuid", cell(e)[0] = "habit"),
    V("cell date 2023-02-29", cell(e)[1] = "2023-02-29"),
    V("cell period start empty", cell(e)[2] = ""),
    V("cell period end not a date", cell(e)[3] = "2024-03-32"),
    V("cell policy not a uuid", cell(e)[12] = ""),
    V("cell timer not a uuid", cell(e)[14] = "timer"),
    V("cell state Success", cell(e)[4] = "Success"),
    V("cell answer kind unknown", cell(e)[15] = "text"),
    V("cell flags 256", cell(e)[9] = "256"),
    V("cell flags -1", cell(e)[9] = "-1"),
    V("cell progress 1.5", cell(e)[10] = "1.5"),
    V("cell progress negative", cell(e)[10] = "-0.25"),
    V("cell progress not a number", cell(e)[10] = "nan"),
    V("cell progress infinite", cell(e)[10] = "inf"),
    V("cell goal not JSON", cell(e)[6] = "{"),
    V("cell version 1.0", cell(e)[11] = "1.0"),
    V("cell next boundary empty", cell(e)[13] = ""),
    V("period of 17 texts", period(e).push_back("")),
    // Operation outcomes.
    V("outcome of 5 texts", outcome(e).pop_back()),
    V("outcome uuid not canonical", outcome(e)[0] = "op"),
    V("outcome status done", outcome(e)[1] = "done"),
    V("outcome code of 5 digits", outcome(e)[2] = "21013"),
    V("outcome conflicts empty", outcome(e)[3] = ""),
    V("outcome conflicts an object", outcome(e)[3] = R"({"kind":"entry","uuid":"x"})"),
    V("outcome conflict a plain text", outcome(e)[3] = R"(["entry"])"),
    V("outcome object without version", outcome(e)[4] = R"([{"kind":"entry","uuid":"x","revision":"","deleted":false}])"),
    V("outcome number not an integer", outcome(e)[5] = "x"),
    // Range values and invalidations.
    V("range of 4 texts", range(e).pop_back()),
    V("range uuid not canonical", range(e)[0] = ""),
    V("range from date not a date", range(e)[1] = "2024-03"),
    V("range to date not a date", range(e)[2] = "March"),
    V("range value not JSON", range(e)[4] = "nope"),
    V("invalidation of 2 texts", invalidation(e).push_back("{}")),
    V("invalidation null", invalidation(e)[0] = "null"),
    V("invalidation range without to_date", invalidation(e)[0] = R"({"ranges":[{"habit_uuid":"h","from_date":"a"}]})"),
    V("invalidation habit uuid a number", invalidation(e)[0] = R"({"habit_uuids":[1]})"),
    // The JSON members of the metadata.
    V("meta not JSON", meta(e) = "{"),
    V("meta empty text", meta(e) = ""),
    V("meta text after the value", meta(e) = "{} x"),
    V("meta a number", meta(e) = "5"),
    V("meta repeated member", meta(e) = R"({"account_version":1,"account_version":1})"),
    V("meta sections null", meta(e) = R"({"sections":null})"),
    V("meta windows null", meta(e) = R"({"windows":null})"),
    V("meta current dates an object", meta(e) = R"({"current_dates":{}})"),
    V("meta account version 1.0", meta(e) = R"({"account_version":1.0})"),
    V("meta account version 1e3", meta(e) = R"({"account_version":1e3})"),
    V("meta account version beyond 64 bits", meta(e) = R"({"account_version":9223372036854775808})"),
    V("meta stats pending 0", meta(e) = R"({"stats_pending":0})"),
    V("meta array of 12 members", meta(e) = R"([{},null,null,0,false,null,null,[],null,null,null,null])"),
    V("section without complete", meta(e) = R"({"sections":{"habits":{"next_cursor":""}}})"),
    V("section cursor a number", meta(e) = R"({"sections":{"habits":{"complete":true,"next_cursor":1}}})"),
    V("window index -1",
      meta(e) = R"({"windows":[[-1,"a","b",[],true,"","",false]]})"),
    V("window array of 7 members", meta(e) = R"({"windows":[[0,"a","b",[],true,"",""]]})"),
    V("window array of 9 members", meta(e) = R"({"windows":[[0,"a","b",[],true,"","",false,0]]})"),
    V("window element null", meta(e) = R"({"windows":[null]})"),
};

#undef V

}  // namespace

// The second member's meaning depends on the kind: a result code here and in code(), a generation
// in roll_over(), the violation's name in violation(). An absent `retry_after` stays distinct from
// an empty one.
WellbeingFault WellbeingFault::rate_limit(std::optional<std::string> retry_after) {
  return {Kind::RateLimit, "210138", std::move(retry_after)};
}
WellbeingFault WellbeingFault::code(std::string code) { return {Kind::Code, std::move(code), std::nullopt}; }
WellbeingFault WellbeingFault::roll_over(std::string generation) {
  return {Kind::RollOver, std::move(generation), std::nullopt};
}
WellbeingFault WellbeingFault::oversized() { return {Kind::Oversized, "", std::nullopt}; }
WellbeingFault WellbeingFault::wrong_req() { return {Kind::WrongReq, "", std::nullopt}; }
// The name must match an entry of wellbeing_violations() exactly. With an unknown name
// spoil_reply() still adds the valid rows but spoils nothing.
WellbeingFault WellbeingFault::violation(std::string name) { return {Kind::Violation, std::move(name), std::nullopt}; }

const std::vector<WellbeingViolation>& wellbeing_violations() { return kViolations; }

// Appends to the tables instead of replacing them, so rows already in the reply stay in front and
// the helpers above reach the new ones.
void add_valid_rows(FakeEnvelope& e) {
  // Both resizes come first, because the lines below index up to p5[4] and p3[8].
  e.p5.resize(5);
  e.p3.resize(9);
  // Replaces the reply's own metadata, so sections or windows it described before are gone.
  e.p3[8] = kMeta;
  // A revision of 64 lower-case hex digits goes with version 1; the same revision at version 0 is
  // one of the violations.
  e.p4.push_back({"note", kRowUuid, "1", std::string(64, 'a'), "0", kHabitUuid, "2024-03-05", R"({"a":1})"});
  e.p5[0].push_back(valid_cell());
  e.p5[1].push_back(valid_cell());
  // The conflicts show both accepted forms, an object with kind and uuid and an array of the two,
  // and the last text shows that the number may be negative.
  e.p5[2].push_back({kRowUuid, "applied", "000000", R"([{"kind":"entry","uuid":"x"},["entry","y"]])",
                     R"([{"kind":"entry","uuid":"x","version":1,"revision":"r","deleted":false}])", "-3"});
  e.p5[3].push_back({kRowUuid, "2024-03-01", "2024-03-31", "t", "[1]"});
  // The whole invalidation is one JSON text, so the row has a single element.
  e.p5[4].push_back({R"({"habit_uuids":["h"],"ranges":[{"habit_uuid":"h","from_date":"a","to_date":"b"}],)"
                     R"("sections":["habits"]})"});
}

void spoil_reply(const WellbeingFault& fault, FakeEnvelope& reply) {
  switch (fault.kind) {
    // The padding is 1,048,576 characters and the JSON around it adds 10. The record otherwise
    // keeps the rules, with an empty revision at version 0, so size is the only thing wrong with
    // it.
    case WellbeingFault::Kind::Oversized:
      // One more record whose body alone passes the reply limit.
      reply.p4.push_back({"note", kRowUuid, "0", "", "0", "", "",
                          "{\"pad\":\"" + std::string(std::size_t{1} << 20, 'p') + "\"}"});
      break;
    case WellbeingFault::Kind::WrongReq:
      // Two names are needed so that the result differs from the request in every case: a sync
      // reply is renamed to the habit read, and any other reply to the sync.
      reply.req = reply.req == "HAPI_SyncMyWellbeing" ? "HAPI_GetMyWellbeingHabit" : "HAPI_SyncMyWellbeing";
      break;
    case WellbeingFault::Kind::Violation:
      // Must run before the entry is applied, as most entries change a row or header text that has
      // to exist.
      add_valid_rows(reply);
      for (const auto& v : kViolations) {
        // The loop does not stop at a match, so two entries of the same name would both be
        // applied.
        if (v.name == fault.text) v.apply(reply);
      }
      break;
    default:
      break;
  }
}

}  // namespace tavik::testing

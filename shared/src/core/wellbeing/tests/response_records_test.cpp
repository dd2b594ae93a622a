/*
 * Feeds JSON text to the readers for response metadata, conflicts, object references,
 * invalidations and cells, and checks which forms they accept. Records may come as keyed objects
 * or as positional arrays, and both must give equal values. A table covers the strictness rules,
 * and two further tests cover repeated map keys, values kept as raw text, and a cell written out
 * and read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/cell.h"
#include "core/wellbeing/response_records.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// The end of the text is checked as well, since the reader would otherwise accept a valid cell
// followed by other text.
bool reads_cell(const std::string& text) {
  kd_sockets::JsonReader r(text);
  return read_cell_json(r).has_value() && r.expect_end().has_value();
}

// The object is left open on purpose. Cases append flags and version, once, twice or with a bad
// value, and close the brace themselves.
const std::string kCellHead =
    R"({"habit_uuid":"h","date":"d","period_start":"s","period_end":"e","state":"open","value":"",)"
    R"("goal":null,"unit":"u","currency":"","policy_uuid":"p","next_boundary_ms":0,"active_timer_uuid":"",)"
    R"("answer_kind":"boolean")";

TEST(WellbeingRecordReaders, StrictnessHoldsForEveryReader) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so readers with different
    // result types fit in one table.
    bool (*reads)(const std::string&);
    std::string text;
    bool ok;
  };
  auto meta = [](const std::string& t) { return decode_response_meta(t).has_value(); };
  auto conflicts = [](const std::string& t) { return decode_conflicts(t).has_value(); };
  auto refs = [](const std::string& t) { return decode_object_refs(t).has_value(); };
  auto inv = [](const std::string& t) { return decode_invalidation(t).has_value(); };
  // Holds the members without braces or a version, so that cases can vary the version and the
  // members after it.
  const std::string ref = R"("kind":"habit","uuid":"u","revision":"","deleted":false)";
  // Known members may appear once, even if the values are equal, while unknown ones are skipped.
  // Integers must be written without fraction or exponent and fit their type, so 3.0 is refused,
  // as is 65536 for a cell's flags. Null depends on the reader: it stands for an empty conflict
  // list and for the lists of an invalidation, but not for the sections or windows of the
  // metadata. Arrays of metadata may stop early but not run long, and a cell of 15 values is one
  // short.
  const Case cases[] = {
      {"meta empty", meta, "{}", true},
      {"meta repeated equal member", meta, R"({"account_version":1,"account_version":1})", false},
      {"meta fraction", meta, R"({"account_version":3.0})", false},
      {"meta exponent", meta, R"({"account_version":1e3})", false},
      {"meta above int64", meta, R"({"account_version":9223372036854775808})", false},
      {"meta lowest int64", meta, R"({"account_version":-9223372036854775808})", true},
      {"meta sections null", meta, R"({"sections":null})", false},
      {"meta windows null", meta, R"({"windows":null})", false},
      {"meta text as number", meta, R"({"from_date":5})", false},
      {"meta bool as 1", meta, R"({"stats_pending":1})", false},
      {"meta unknown skipped", meta, R"({"later":{"x":[1,2]}})", true},
      {"meta trailing garbage", meta, "{} x", false},
      {"meta surrounding space", meta, " \t{}\n ", true},
      {"meta number", meta, "5", false},
      {"meta array too long", meta, "[{},null,null,0,false,null,null,[],null,null,null,1]", false},
      {"meta short array", meta, R"([{},"2024-01-01"])", true},
      {"window negative index", meta,
       R"({"windows":[{"index":-1,"from_date":"","to_date":"","habit_uuids":[],"complete":true,"next_cursor":"","token":"","unchanged":false}]})",
       false},
      {"window without complete", meta,
       R"({"windows":[{"index":0,"from_date":"","to_date":"","habit_uuids":[],"next_cursor":"","token":"","unchanged":false}]})",
       false},
      {"window habit list of numbers", meta,
       R"({"windows":[[0,"","",[1],true,"","",false]]})", false},
      {"section repeated member", meta, R"({"sections":{"habits":{"complete":true,"complete":true,"next_cursor":""}}})",
       false},
      {"conflicts null", conflicts, "null", true},
      {"conflicts array form", conflicts, R"([["habit","u"]])", true},
      {"conflicts plain text element", conflicts, R"(["habit"])", false},
      {"conflicts object in place of array", conflicts, R"({"kind":"habit","uuid":"u"})", false},
      {"conflicts empty text", conflicts, "", false},
      {"conflict repeated member", conflicts, R"([{"kind":"a","uuid":"u","kind":"a"}])", false},
      {"ref unknown member", refs, "[{" + ref + R"(,"version":1,"x":2}])", true},
      {"ref without version", refs, "[{" + ref + "}]", false},
      {"ref version fraction", refs, "[{" + ref + R"(,"version":1.0}])", false},
      {"invalidation all null", inv, R"({"habit_uuids":null,"ranges":null,"sections":null})", true},
      {"invalidation null text", inv, "null", false},
      {"invalidation range missing member", inv, R"({"ranges":[{"habit_uuid":"h","from_date":"a"}]})", false},
      {"invalidation repeated member", inv, R"({"sections":[],"sections":[]})", false},
      {"cell without progress", reads_cell, kCellHead + R"(,"flags":0,"version":1})", true},
      {"cell flags 65536", reads_cell, kCellHead + R"(,"flags":65536,"version":1})", false},
      {"cell version 3.0", reads_cell, kCellHead + R"(,"flags":0,"version":3.0})", false},
      {"cell repeated flags", reads_cell, kCellHead + R"(,"flags":0,"flags":0,"version":1})", false},
      {"cell null unit", reads_cell,
       R"(["h","d","s","e","open","",null,null,"",0,null,1,"p",0,"","boolean"])", false},
      {"cell array of 15", reads_cell, R"(["h","d","s","e","open","",null,"u","",0,null,1,"p",0,""])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.reads(c.text), c.ok);
  }
}

// Section names are keys of a map, not members of a record, so a repeat is not an error here: the
// later entry replaces the earlier one as a whole. Repeating a member inside one section is still
// refused.
TEST(WellbeingRecordReaders, RepeatedSectionKeepsTheLaterEntry) {
  auto meta = decode_response_meta(
      R"({"sections":{"habits":{"complete":false,"next_cursor":"a"},"habits":{"complete":true,"next_cursor":"b"}}})");
  ASSERT_TRUE(meta);
  ASSERT_EQ(meta->sections.size(), 1u);
  EXPECT_EQ(meta->sections.at("habits"), (SectionMeta{true, "b"}));
}

TEST(WellbeingRecordReaders, ObjectAndArrayFormsReadAlike) {
  auto a = decode_response_meta(
      R"({"from_date":"2024-01-01","capabilities":{"x":[1, 2]},"current_dates":["2024-01-02",3],)"
      R"("windows":[{"index":2,"from_date":"a","to_date":"b","habit_uuids":["h"],"complete":true,)"
      R"("next_cursor":"c","token":"t","unchanged":false}],"import_checkpoint":null})");
  // The array stops after the windows, and what is left out takes the same value as a member
  // absent from the object. The null in third place matches the missing to_date.
  auto b = decode_response_meta(
      R"([{},"2024-01-01",null,0,false,{"x":[1, 2]},["2024-01-02",3],[[2,"a","b",["h"],true,"c","t",false]]])");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(*a, *b);
  // Capabilities are kept as the text that came in, including the space after the comma, so
  // parsing and rewriting them would fail this check.
  EXPECT_EQ(a->capabilities, R"({"x":[1, 2]})");
  // Elements are raw JSON too: the text keeps its quotes and the number 3 becomes the string 3.
  EXPECT_EQ(a->current_dates, (std::vector<std::string>{R"("2024-01-02")", "3"}));
  EXPECT_FALSE(a->import_checkpoint);
  EXPECT_FALSE(a->to_date);

  // Sixteen values in positional order, with 7 as flags, 0.25 as progress and -4 as version. The
  // goal is an object, to show that nested JSON survives the round trip.
  const std::string row = R"(["h","d","s","e","open","2",{"n":1},"u","",7,0.25,-4,"p",9,"","rating"])";
  kd_sockets::JsonReader r(row);
  auto cell = read_cell_json(r);
  ASSERT_TRUE(cell);
  std::string written;
  write_cell_json(written, *cell);
  kd_sockets::JsonReader again(written);
  auto back = read_cell_json(again);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *cell);
  // 0.25 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(cell->progress, 0.25);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing

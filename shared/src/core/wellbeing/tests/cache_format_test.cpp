/*
 * Fixes the JSON format of the wellbeing cache by feeding hand-written and altered text to the
 * decoders of its record map, cell map, coverage and whole model. Most rows take a valid piece of
 * JSON, change one spot with a text replacement and state whether it must still be read. Together
 * they show which members may be left out, which number forms pass and how long the positional
 * array forms must be. Two further tests cover repeated keys and the difference between sets and
 * lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/wellbeing_cache.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::JsonReader;

struct Case {
  const char* name;
  std::string text;
  bool ok;
};

// Applies one decoder to the text of a case and compares the outcome with ok. Text left over after
// the value counts as a failure, even when the decoder itself succeeded.
void expect_reads(const Case& c, const std::function<bool(JsonReader&)>& read) {
  SCOPED_TRACE(c.name);
  JsonReader r(c.text);
  EXPECT_EQ(read(r) && r.expect_end().has_value(), c.ok);
}

// A record with all eight members in key order. The cases cut or replace exact pieces of this
// string, so a change to its spelling must be made in their search texts too.
const std::string kRecord =
    R"({"body":{},"date":"","deleted":false,"kind":"habit","parent_uuid":"","revision":"","uuid":"u","version":0})";
const std::string kCell =
    R"({"active_timer_uuid":"","answer_kind":"boolean","currency":"","date":"2024-03-01","flags":0,"goal":null,)"
    R"("habit_uuid":"h","next_boundary_ms":0,"period_end":"","period_start":"","policy_uuid":"p","progress":null,)"
    R"("state":"open","unit":"","value":"","version":1})";

// Replaces the first match only. If `from` is missing, find gives npos and replace throws
// std::out_of_range, so a stale search text fails the test instead of leaving the input unchanged.
std::string with(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(WellbeingCacheFormat, RecordMapRules) {
  // A map is written as an array of [key, value] entries, since its keys are pairs of texts. A
  // record may be an object or an array of eight values ending in the body; seven values leave the
  // body out and fail. Unknown members are skipped, while repeated, null or absent ones among
  // those tested fail.
  const Case cases[] = {
      {"empty", "[]", true},
      {"one entry", R"([[["habit","u"],)" + kRecord + "]]", true},
      {"positional record", R"([[["habit","u"],["habit","u",0,"",false,"","",{}]]])", true},
      {"seven values", R"([[["habit","u"],["habit","u",0,"",false,"",""]]])", false},
      {"no body", R"([[["habit","u"],)" + with(kRecord, R"("body":{},)", "") + "]]", false},
      {"null parent", R"([[["habit","u"],)" + with(kRecord, R"("parent_uuid":"")", R"("parent_uuid":null)") + "]]",
       false},
      {"kind twice", R"([[["habit","u"],)" + with(kRecord, R"("kind":"habit")", R"("kind":"a","kind":"habit")") + "]]",
       false},
      {"version 3.0", R"([[["habit","u"],)" + with(kRecord, R"("version":0)", R"("version":3.0)") + "]]", false},
      {"version 2^63", R"([[["habit","u"],)" + with(kRecord, R"("version":0)", R"("version":9223372036854775808)") +
                           "]]",
       false},
      {"extra member", R"([[["habit","u"],)" + with(kRecord, R"("date":"")", R"("note":[1],"date":"")") + "]]", true},
      {"key of one text", R"([[["habit"],)" + kRecord + "]]", false},
      {"entry of three items", R"([[["habit","u"],)" + kRecord + ",1]]", false},
  };
  for (const auto& c : cases) expect_reads(c, [](JsonReader& r) { return decode_record_map(r).has_value(); });
}

TEST(WellbeingCacheFormat, LaterEntryOfAKeyWinsAndKeysComeFromEntries) {
  // Three entries for two keys: the habit key comes first with version -1, then with version 0.
  // The policy entry holds a record whose own kind is "habit", to show that the map keeps the key
  // of the entry and does not rebuild it from the record.
  const std::string text = R"([[["policy","u"],)" + kRecord + R"(],[["habit","u"],)" +
                           with(kRecord, R"("version":0)", R"("version":-1)") + R"(],[["habit","u"],)" + kRecord + "]]";
  JsonReader r(text);
  auto map = decode_record_map(r);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 2u);
  EXPECT_EQ(map->at({"habit", "u"}).version, 0);
  EXPECT_EQ(map->at({"policy", "u"}).kind, "habit");
}

TEST(WellbeingCacheFormat, CellMapRules) {
  // Flags must fit 16 unsigned bits, so 65535 passes and 65536 fails. Goal and progress may both
  // be null, but only progress may be absent from an object. The array form has no such freedom:
  // the row of fifteen drops the null for progress in eleventh place and fails.
  const Case cases[] = {
      {"cell", R"([[["h","2024-03-01"],)" + kCell + "]]", true},
      {"flags 65535", R"([[["h","d"],)" + with(kCell, R"("flags":0)", R"("flags":65535)") + "]]", true},
      {"flags 65536", R"([[["h","d"],)" + with(kCell, R"("flags":0)", R"("flags":65536)") + "]]", false},
      {"flags -1", R"([[["h","d"],)" + with(kCell, R"("flags":0)", R"("flags":-1)") + "]]", false},
      {"progress as text", R"([[["h","d"],)" + with(kCell, R"("progress":null)", R"("progress":"1")") + "]]", false},
      {"without progress", R"([[["h","d"],)" + with(kCell, R"("progress":null,)", "") + "]]", true},
      {"without goal", R"([[["h","d"],)" + with(kCell, R"("goal":null,)", "") + "]]", false},
      {"without currency", R"([[["h","d"],)" + with(kCell, R"("currency":"",)", "") + "]]", false},
      {"state twice", R"([[["h","d"],)" + with(kCell, R"("state":"open")", R"("state":"a","state":"open")") + "]]",
       false},
      {"sixteen values", R"([[["h","d"],["h","d","","","open","",null,"","",0,null,1,"p",0,"","boolean"]]])", true},
      {"fifteen values", R"([[["h","d"],["h","d","","","open","",null,"","",0,1,"p",0,"","boolean"]]])", false},
  };
  for (const auto& c : cases) expect_reads(c, [](JsonReader& r) { return decode_cell_map(r).has_value(); });
}

TEST(WellbeingCacheFormat, CoverageRules) {
  // Only the ranges are required; the flag and the epochs have defaults. An interval has exactly
  // two dates. Epochs are unsigned 64-bit integers, so 18446744073709551615 (2^64 - 1) passes,
  // while -1 and 1.5 fail.
  const Case cases[] = {
      {"only ranges", R"({"ranges":{}})", true},
      {"empty object", "{}", false},
      {"array of ranges", "[{}]", true},
      {"array of ranges and flag", "[{},true]", true},
      {"empty array", "[]", false},
      {"four elements", "[{},true,{},1]", false},
      {"interval of two", R"({"ranges":{"h":[["2024-03-01","2024-03-08"]]}})", true},
      {"interval of three", R"({"ranges":{"h":[["a","b","c"]]}})", false},
      {"epoch -1", R"({"ranges":{},"epochs":{"h":-1}})", false},
      {"epoch 1.5", R"({"ranges":{},"epochs":{"h":1.5}})", false},
      {"largest epoch", R"({"ranges":{},"epochs":{"h":18446744073709551615}})", true},
  };
  for (const auto& c : cases) expect_reads(c, [](JsonReader& r) { return decode_window_coverage(r).has_value(); });
  WindowCoverage empty;
  std::string written;
  encode_window_coverage(written, empty);
  // Members with default values are written all the same, in key order.
  EXPECT_EQ(written, R"({"catalogue_dirty":false,"epochs":{},"ranges":{}})");
}

TEST(WellbeingCacheFormat, CacheRules) {
  const std::string full = wellbeing_cache_to_json(testing::sample_model());
  // The default model gives short, predictable text such as "receipt":"" for the replacements to
  // find.
  const std::string bare = wellbeing_cache_to_json(WellbeingCache{});
  // Coverage, next_boundary_ms and settings_uuid may be missing, but the receipt may not, nor may
  // it be null. Times are signed integers written without an exponent: -1 passes and 1e3 fails,
  // although it equals 1000. The array form needs all seventeen values, including the null at its
  // end.
  const Case cases[] = {
      {"written", full, true},
      {"empty model", bare, true},
      {"without the defaulted members",
       with(with(with(bare, R"("coverage":{"catalogue_dirty":false,"epochs":{},"ranges":{}},)", ""),
                 R"("next_boundary_ms":0,)", ""),
            R"(,"settings_uuid":null)", ""),
       true},
      {"without receipt", with(bare, R"("receipt":"",)", ""), false},
      {"null receipt", with(bare, R"("receipt":"")", R"("receipt":null)"), false},
      {"server_now -1", with(bare, R"("server_now_ms":0)", R"("server_now_ms":-1)"), true},
      {"server_now 1e3", with(bare, R"("server_now_ms":0)", R"("server_now_ms":1e3)"), false},
      {"generation twice", with(bare, R"("generation":"")", R"("generation":"","generation":"")"), false},
      {"unknown member", with(bare, R"("order":[])", R"("x":{"y":[null]},"order":[])"), true},
      {"seventeen values", R"([{"ranges":{}},"g","r","s",1,0,"","","",true,[],[],[],[],[],{},null])", true},
      {"sixteen values", R"([{"ranges":{}},"g","r","s",1,0,"","","",true,[],[],[],[],[],{}])", false},
      {"a number", "17", false},
  };
  for (const auto& c : cases) expect_reads(c, [](JsonReader& r) { return decode_wellbeing_cache(r).has_value(); });
}

TEST(WellbeingCacheFormat, SetsCollapseAndListsKeepRepeats) {
  WellbeingCache c;
  // The order is a list, so its second "b" must survive. The deleted habits are a set: given as b,
  // a they are written as a, b.
  c.order = {"b", "a", "b"};
  c.deleted_habits = {"b", "a"};
  const std::string json = wellbeing_cache_to_json(c);
  EXPECT_NE(json.find(R"("deleted_habits":["a","b"])"), std::string::npos);
  EXPECT_NE(json.find(R"("order":["b","a","b"])"), std::string::npos);
  // A repeat inside a set is not an error when read. The list b, a, b collapses to a, b, and the
  // model equals the one first written.
  const std::string repeated = with(json, R"("deleted_habits":["a","b"])", R"("deleted_habits":["b","a","b"])");
  JsonReader r(repeated);
  auto back = decode_wellbeing_cache(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing

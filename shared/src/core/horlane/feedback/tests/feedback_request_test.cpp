/*
 * Checks the validation rules, the accepted UUID spellings and the values of a new request. The
 * first two tests run tables of cases; the validation table changes one valid request per case and
 * compares the exact English message, which shows which rule was reported.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/horlane/feedback/feedback_request.h"

namespace qim_app_shared::core::horlane::feedback {
namespace {

constexpr auto kEnglish = qim_app_shared::languages::Language::en;
// Written out here instead of looked up, so a change to the English texts shows up as a failure.
constexpr const char* kChooseKind = "Choose Bug report or Feature request.";
constexpr const char* kTitleRule = "Enter a title of 1–240 UTF-8 bytes.";
constexpr const char* kDescriptionRule = "Enter a description of 1–12000 UTF-8 bytes.";
constexpr const char* kInvalid = "This saved request is invalid.";

// make() leaves title and description empty, which validate() refuses; with both filled, a case
// fails just for what it changes.
FeedbackRequest valid() {
  FeedbackRequest r = FeedbackRequest::make();
  r.title = "Crash";
  r.description = "It crashed.";
  return r;
}

std::string repeat(const std::string& unit, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += unit;
  return s;
}

TEST(FeedbackRequest, ValidationReportsTheFirstBrokenRule) {
  struct Case {
    const char* name;
    void (*change)(FeedbackRequest&);
    const char* want;  // nullptr: valid
  };
  // Limits are tested on both sides, such as 240 and 241. Eighty euro signs take three bytes each,
  // 240 in all, and pass, while the ideographic space U+3000 counts as blank.
  const Case cases[] = {
      {"defaults with texts", [](FeedbackRequest&) {}, nullptr},
      {"feature", [](FeedbackRequest& r) { r.kind = "feature"; }, nullptr},
      {"Bug", [](FeedbackRequest& r) { r.kind = "Bug"; }, kChooseKind},
      {"empty kind", [](FeedbackRequest& r) { r.kind.clear(); }, kChooseKind},
      {"title 240", [](FeedbackRequest& r) { r.title = std::string(240, 'a'); }, nullptr},
      {"title 241", [](FeedbackRequest& r) { r.title = std::string(241, 'a'); }, kTitleRule},
      {"title 80 three-byte", [](FeedbackRequest& r) { r.title = repeat("€", 80); }, nullptr},
      {"title spaces", [](FeedbackRequest& r) { r.title = "   \u3000 "; }, kTitleRule},
      {"description 12000", [](FeedbackRequest& r) { r.description = std::string(12000, 'd'); }, nullptr},
      {"description 12001", [](FeedbackRequest& r) { r.description = std::string(12001, 'd'); }, kDescriptionRule},
      {"description spaces", [](FeedbackRequest& r) { r.description = "\n\t "; }, kDescriptionRule},
      {"version 96", [](FeedbackRequest& r) { r.client_version = std::string(96, '1'); }, nullptr},
      {"version 97", [](FeedbackRequest& r) { r.client_version = std::string(97, '1'); }, kInvalid},
      {"platform 97", [](FeedbackRequest& r) { r.client_platform = std::string(97, 'p'); }, kInvalid},
      {"uuid not one", [](FeedbackRequest& r) { r.request_uuid = "not-a-uuid"; }, kInvalid},
      {"title before version",
       [](FeedbackRequest& r) {
         // Breaks two rules at once: the title is tested before the version, so its message must
         // win.
         r.title.clear();
         r.client_version = std::string(97, '1');
       },
       kTitleRule},
  };
  for (const auto& c : cases) {
    // Adds the case name to a failure message, as all cases share the same EXPECT lines.
    SCOPED_TRACE(c.name);
    FeedbackRequest r = valid();
    c.change(r);
    auto got = r.validate(kEnglish);
    if (c.want) {
      EXPECT_EQ(got, std::optional<std::string>(c.want));
    } else {
      EXPECT_EQ(got, std::nullopt);
    }
  }
}

TEST(FeedbackRequest, AcceptsTheFourUuidSpellings) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The refused texts miss by different rules: 35 characters, a "g" as last digit, a hyphen one
  // place late, and parentheses for braces. The last one is padded to 45 characters, so it gets
  // past the length and has to fail on the prefix.
  const Case cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5bd9cb469fa16570867728950e", true},
      {"{0f8fad5b-d9cb-469f-a165-70867728950e}", true},
      {"urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"URN:UUID:0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
      {"0f8fad5bd-9cb-469f-a165-70867728950e", false},
      {"(0f8fad5b-d9cb-469f-a165-70867728950e)", false},
      {"urn:uid:00f8fad5b-d9cb-469f-a165-70867728950e", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parses_as_uuid(c.text), c.ok) << c.text;
}

TEST(FeedbackRequest, EveryNewRequestDrawsItsOwnVersionFourUuid) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto r = FeedbackRequest::make();
    // ASSERT stops the test here, since the lines below index into the text and need its full
    // length.
    ASSERT_EQ(r.request_uuid.size(), 36u);
    // In the hyphenated form index 14 holds the version digit and index 19 the variant, which is
    // 8, 9, a or b in a random UUID.
    EXPECT_EQ(r.request_uuid[14], '4');
    EXPECT_NE(std::string("89ab").find(r.request_uuid[19]), std::string::npos);
    // insert() reports false for a value already present, so a repeat among the 200 draws fails.
    EXPECT_TRUE(seen.insert(r.request_uuid).second);
  }
  const auto r = FeedbackRequest::make();
  EXPECT_EQ(r.kind, "bug");
  EXPECT_EQ(r.client_version, "2.4.4");
  EXPECT_EQ(r.client_platform, "linux");
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::feedback

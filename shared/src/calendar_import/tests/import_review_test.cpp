/*
 * Checks how source records are split into accepted and excluded before an import, how source
 * times become milliseconds and labels, and when confirmed exclusions no longer hold.
 * review_import_records works at two levels: a bad record is excluded with one reason and takes
 * its linked series along, while a fault in the set as a whole, such as a repeated id, fails the
 * call. The excluded list comes back sorted by source id, and reasons turns it into pairs for
 * comparison.
 */
#include "calendar_import/import_review.h"

#include <gtest/gtest.h>

#include "calendar_import/import_error.h"
#include "record_builders.h"

namespace qim_app_shared::calendar_import {
namespace {

using namespace test;

constexpr const char* kNoDuration = "End must be after start; this record has no positive duration.";
constexpr const char* kLinked =
    "Linked recurring series contains an unsupported record; the series must be kept together.";

std::vector<std::pair<std::string, std::string>> reasons(const ImportReview& review) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : review.excluded) out.emplace_back(e.source_id, e.reason);
  return out;
}

// The faulty exception keeps its own reason while its master and sibling get the linked one, so
// nothing of series m is imported and s alone remains. The input order is s, m-x2, m, m-x1, but
// the result runs m, m-x1, m-x2; entry 1 is therefore the faulty one, labelled with its start.
TEST(ImportReview, AZeroLengthExceptionExcludesItsWholeSeries) {
  auto empty = exception_of("m-x1", "m");
  empty.end = empty.start;
  auto review = review_import_records({single("s"), exception_of("m-x2", "m"), master("m"), empty});
  ASSERT_TRUE(review);
  EXPECT_EQ(reasons(*review), (std::vector<std::pair<std::string, std::string>>{
                                  {"m", kLinked}, {"m-x1", kNoDuration}, {"m-x2", kLinked}}));
  ASSERT_EQ(review->accepted.size(), 1u);
  EXPECT_EQ(review->excluded[1].start_label, "2024-01-03");
}

// The split record comes before its predecessor in the input, so the link must be followed
// whatever the order. A title of blanks counts as none, and the message names the record by its
// source id.
TEST(ImportReview, ASplitSeriesFallsWithItsPredecessor) {
  auto bad = master("old");
  bad.title = " \t";
  auto review = review_import_records({split_of("new", "old"), bad, single("s")});
  ASSERT_TRUE(review);
  EXPECT_EQ(reasons(*review), (std::vector<std::pair<std::string, std::string>>{
                                  {"new", kLinked}, {"old", "Event old has no title"}}));
}

struct ReasonCase {
  const char* name;
  ImportSourceEvent record;
  const char* reason;
};

TEST(ImportReview, ChoosesOneReasonPerRecord) {
  // Pairs an event type of task with an end before the start; the duration reason is the one
  // reported.
  auto backwards_type = single("a", "2024-01-02", "2024-01-01");
  backwards_type.event_type = "task";
  auto unknown_zone = single("b");
  unknown_zone.start = LocalTime{"2024-01-01T10:00:00", "Mars/Base"};
  unknown_zone.end = LocalTime{"2024-01-01T11:00:00", "Mars/Base"};
  auto timed_birthday = single("c");
  timed_birthday.event_type = "birthday";
  timed_birthday.title = "Ann";
  // 10:00 UTC on 2024-01-01, with the end one hour later: the duration is positive, so it is the
  // kind of time that excludes the birthday.
  timed_birthday.start = InstantTime{1704103200000};
  timed_birthday.end = InstantTime{1704106800000};
  auto instant_master = master("d");
  instant_master.start = InstantTime{1704103200000};
  instant_master.end = InstantTime{1704106800000};
  auto late = single("e", "2099-12-31", "2100-01-02");
  auto no_day = single("f", "2024-02-30", "2024-03-01");
  auto mixed = single("g");
  // One day after 10:00 UTC on 2024-01-01, which puts the end past the date-only start, so the
  // mixture of types decides and not the duration.
  mixed.end = InstantTime{1704103200000 + 86400000};
  auto shouting = single("h");
  // Addresses that differ just in letter case count as the same attendee.
  shouting.attendees = {{"a@x", "", "accepted"}, {"A@X", "", "accepted"}};
  auto bad_status = single("i");
  bad_status.attendees = {{"a@x", "", "maybe"}};
  auto no_set = master("j");
  no_set.rrule.clear();
  const ReasonCase cases[] = {
      {"type and duration", backwards_type, kNoDuration},
      {"zone", unknown_zone, "failed to parse timezone"},
      {"birthday", timed_birthday, "Birthday Ann must have date-only bounds"},
      {"instant master", instant_master, "Master d requires civil bounds"},
      {"range", late, "Outside Horlane\u2019s supported 2000\u20132100 date range."},
      {"no such day", no_day, "input is out of range"},
      {"mixed", mixed, "Mixed time types in g"},
      {"attendee twice", shouting, "Duplicate attendees in h"},
      {"attendee status", bad_status, "Invalid source attendee in i"},
      {"no recurrence", no_set, "Master j has no recurrence set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto review = review_import_records({c.record});
    ASSERT_TRUE(review);
    ASSERT_EQ(review->excluded.size(), 1u);
    EXPECT_EQ(review->excluded[0].reason, c.reason);
  }
  // Ends one day earlier than the excluded record e, so an end on 2100-01-01 itself is still in
  // range.
  EXPECT_TRUE(review_import_records({single("k", "2099-12-31", "2100-01-01")})->excluded.empty());
}

// The repeated record also ends before it starts, but the duplicate id fails the review before
// that could become an exclusion. An empty predecessor id is looked up like any other, which
// leaves the message ending in a space.
TEST(ImportReview, SourceFaultsFailTheReview) {
  auto a = single("dup", "2024-01-02", "2024-01-01");
  EXPECT_EQ(review_import_records({a, a}).error().message, "Duplicate source event ID dup");
  EXPECT_EQ(review_import_records({exception_of("x", "none")}).error().message, "Missing recurrence master none");
  EXPECT_EQ(review_import_records({split_of("x", "")}).error().message, "Missing recurrence master ");
}

// Byte order puts capital A before small a, and a10 before a9 because 1 sorts before 9. Record A
// is excluded since x and y are not dates.
TEST(ImportReview, ExcludedEntriesSortByBytes) {
  auto review = review_import_records({single("a9", "2024-01-02", "2024-01-01"), single("b"),
                                       single("a10", "2024-01-02", "2024-01-01"), single("A", "x", "y")});
  ASSERT_TRUE(review);
  EXPECT_EQ(reasons(*review).size(), 3u);
  EXPECT_EQ(review->excluded[0].source_id, "A");
  EXPECT_EQ(review->excluded[1].source_id, "a10");
  EXPECT_EQ(review->excluded[2].source_id, "a9");
}

struct ResolveCase {
  ImportSourceTime time;
  std::int64_t ms;
  const char* label;
};

// A date without a time resolves to midnight UTC. In the gap, 02:30 at +01:00 is 01:30 UTC; in
// autumn, 02:30 at +02:00 is 00:30 UTC. Labels keep the local text as given, even for a time the
// clock skips, and the largest instant is labelled with its raw milliseconds.
TEST(SourceTimes, ResolveGapsAndRepeatsAndLabel) {
  const ResolveCase cases[] = {
      // 02:30 in Berlin's spring gap: the +01:00 offset in force before it.
      {LocalTime{"2024-03-31T02:30:00", "Europe/Berlin"}, 1711848600000, "2024-03-31T02:30:00 (Europe/Berlin)"},
      // 02:30 twice in autumn: the earlier, at +02:00.
      {LocalTime{"2024-10-27T02:30:00", "Europe/Berlin"}, 1729989000000, "2024-10-27T02:30:00 (Europe/Berlin)"},
      {DateOnly{"2024-01-01"}, 1704067200000, "2024-01-01"},
      {InstantTime{1704067200123}, 1704067200123, "2024-01-01T00:00:00.123+00:00"},
      {InstantTime{-1}, -1, "1969-12-31T23:59:59.999+00:00"},
      {InstantTime{INT64_MAX}, INT64_MAX, "9223372036854775807 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto ms = resolve_source_time_ms(c.time);
    ASSERT_TRUE(ms);
    EXPECT_EQ(*ms, c.ms);
    EXPECT_EQ(source_time_label(c.time), c.label);
  }
}

// Without a confirmation the lists differ even if nothing is excluded, so an empty list still has
// to be confirmed. A changed title alone undoes a confirmation, and so does an entry that has gone
// away.
TEST(Exclusions, DifferUnlessConfirmedEntryByEntry) {
  const std::vector<ExcludedImportRecord> seen{{"a", "Title", "s", "e", "r"}};
  auto edited = seen;
  edited[0].title = "Title!";
  EXPECT_TRUE(exclusions_differ(std::nullopt, {}));
  EXPECT_FALSE(exclusions_differ(seen, seen));
  EXPECT_TRUE(exclusions_differ(seen, edited));
  EXPECT_TRUE(exclusions_differ(seen, {}));
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

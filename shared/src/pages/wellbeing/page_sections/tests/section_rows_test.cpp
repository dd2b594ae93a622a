/*
 * Checks the rows of the wellbeing list's three sections straight from a filled controller state,
 * without mounting a widget. Small helpers queue changes, set up a journal range and read a row's
 * message. Most expectations build on each other: a test alters its state step by step and asks
 * again for the row count, a row or the heights, so the order of statements matters. The last test
 * stands apart and checks the conversion between a journal day and its row id.
 */
#include <gtest/gtest.h>

#include <string>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_sections/row_ids.h"
#include "pages/wellbeing/page_sections/section_rows.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;

const auto kEn = local_settings::Language::en;
const RowContext kIdle{false, kEn};
// 2026-03-08 is a Sunday: the 28 days shown start on a Monday.
constexpr std::int64_t kSundayNoon = kMarch5Noon + 3 * 86'400'000LL;

// Adds to the queue and creates the outbox journal on first use. Earlier entries stay, so a second
// call on the same state raises the count further.
void queue(wb::WellbeingControllerState& s, std::size_t count, wb::PendingState state = wb::PendingState::Ready) {
  if (!s.outbox_journal) s.outbox_journal.emplace();
  for (std::size_t i = 0; i < count; ++i) {
    wb::PendingMutation m;
    m.request.api = "HAPI_PutMyThreeGoodThings";
    m.request.payload_json = "{}";
    m.state = state;
    s.outbox_journal->pending.push_back(m);
  }
}

// Gives an empty string for a row with another kind of child, so a wrong row fails the text
// comparison and does not throw as std::get would.
std::string message_of(const WellbeingTile& tile) {
  if (auto* m = std::get_if<MessageChild>(&tile.child)) return m->text;
  return "";
}

TEST(WellbeingRows, NoHabitsGiveTheHeaderAndTheInvitation) {
  auto s = synced_state();
  ASSERT_EQ(wellbeing_row_count(s), 2u);
  const auto header = build_wellbeing_row(s, 0, kIdle);
  EXPECT_EQ(header.row_id, kHabitsHeaderRowId);
  EXPECT_EQ(header.child_height, 71.5f);
  EXPECT_EQ(std::get<HeaderChild>(header.child).load_failed, false);
  const auto status = build_wellbeing_row(s, 1, kIdle);
  EXPECT_EQ(status.row_id, kStatusRowId);
  EXPECT_EQ(status.child_height, 112.0f);
  EXPECT_EQ(message_of(status), "No Habits yet. Please create a new one.");

  s.catalogue_paging = true;  // more of the catalogue to come: no invitation yet
  EXPECT_EQ(wellbeing_row_count(s), 1u);
  s.catalogue_paging = false;
  // A habit page in flight counts as catalogue still to come, just like the paging flag, and hides
  // the invitation. The sync set below does not, so the status row returns.
  s.in_flight_load = wb::load::HabitPage{"next"};
  EXPECT_EQ(wellbeing_row_count(s), 1u);
  s.in_flight_load = wb::load::Sync{"c1"};
  EXPECT_EQ(wellbeing_row_count(s), 2u);

  s.error_text = "219907";  // the habits failed to load: the header says so, no status row
  EXPECT_EQ(wellbeing_row_count(s), 1u);
  EXPECT_TRUE(std::get<HeaderChild>(build_wellbeing_row(s, 0, kIdle).child).load_failed);
  // The header is the only row left, so index 5 lies past the list and must give the empty row's
  // id.
  EXPECT_EQ(build_wellbeing_row(s, 5, kIdle).row_id, kNoRowId);
}

TEST(WellbeingRows, HabitCardsSizeTheirRowsAndPendingChangesEndTheList) {
  auto s = synced_state(kSundayNoon);
  // No text line, the question, the question and a period line.
  add_habit(s, {.uuid = habit_id(1), .question = ""});
  add_habit(s, {.uuid = habit_id(2)});
  add_habit(s, {.uuid = habit_id(3)});
  // The weekly quota gives habit 3 its second text line, the period.
  add_policy(s, {.uuid = "p3", .habit_uuid = habit_id(3), .mode = "quota", .period = "week"});
  for (int i = 1; i <= 2; ++i) add_policy(s, {.uuid = "p" + std::to_string(i), .habit_uuid = habit_id(i)});
  EXPECT_EQ(wellbeing_row_count(s), 4u);
  // A card takes 164 plus 19 for each grid row. The 28 days from a Monday fill 4 rows, so 164 + 76
  // = 240 without a text line, 266 with one (26 more) and 286 with two (46 more).
  EXPECT_EQ(habit_row_heights(s), (std::vector<float>{71.5f, 240.0f, 266.0f, 286.0f}));
  // With habits present and nothing wrong there is no status row; the queued changes add it as the
  // fifth row.
  queue(s, 2);
  ASSERT_EQ(wellbeing_row_count(s), 5u);
  EXPECT_EQ(habit_row_heights(s).back(), 112.0f);
  // The header holds index 0, so row i is habit i. The tile's height must equal the entry in
  // habit_row_heights, because the two come from separate calls and would otherwise disagree about
  // the layout.
  for (std::size_t i = 1; i <= 3; ++i) {
    const auto tile = build_wellbeing_row(s, i, kIdle);
    EXPECT_EQ(tile.row_id, std::int64_t(i));
    EXPECT_EQ(std::get<HabitCardChild>(tile.child).habit_uuid, habit_id(int(i)));
    EXPECT_EQ(tile.child_height, habit_row_heights(s)[i]);
  }
  EXPECT_EQ(message_of(build_wellbeing_row(s, 4, kIdle)), "Answer today\nPending changes: 2");
  // A running page task replaces the first line only; the pending count stays below it.
  EXPECT_EQ(message_of(build_wellbeing_row(s, 4, {true, kEn})), "Loading…\nPending changes: 2");
}

// The table runs down the order of precedence: an outbox error, a cache error, an entry to review,
// the loading state, then the section's default text. Several cases also set fields of lower rank
// to show that they lose, as the first one does with all of them.
TEST(WellbeingRows, StatusMessageOrder) {
  struct Case {
    std::optional<wb::OutboxError> outbox_error;
    std::string cache_error, load_error;
    bool review, busy;
    wb::WellbeingSection section;
    std::string message;
  };
  // The storage failure is given no code, so its message ends in the word "storage"; a refusal
  // ends in its own code, such as 219004.
  const wb::OutboxError kStorage{wb::OutboxFailure::Storage, {}};
  const Case cases[] = {
      {kStorage, "x", "y", true, true, wb::WellbeingSection::Habits, "Could not save. Your draft is retained; try again. (storage)"},
      {kStorage, "", "", false, false, wb::WellbeingSection::Journal, "Could not save. Your draft is retained; try again. (storage)"},
      {kStorage, "", "", false, false, wb::WellbeingSection::Affirmations, "Could not save. Your draft is retained; try again. (storage)"},
      {wb::outbox_refusal("219004"), "", "", false, false, wb::WellbeingSection::Journal, "Could not save. Your draft is retained; try again. (219004)"},
      {wb::outbox_refusal("219903"), "", "", false, false, wb::WellbeingSection::Journal, "Could not save. Your draft is retained; try again. (219903)"},
      {std::nullopt, "storage", "y", true, false, wb::WellbeingSection::Affirmations, "Could not save. Your draft is retained; try again. (storage)"},
      {std::nullopt, "", "y", true, true, wb::WellbeingSection::Journal, "Needs review"},
      {std::nullopt, "", "219907", false, true, wb::WellbeingSection::Journal, "Could not load. Refresh to retry. (219907)"},
      {std::nullopt, "", "219907", false, true, wb::WellbeingSection::Habits, "Loading…"},
      {std::nullopt, "", "", false, false, wb::WellbeingSection::Affirmations, "Edit the schedule to preview a text for a chosen date and time."},
      {std::nullopt, "", "", false, false, wb::WellbeingSection::Journal, "No entries in this range"},
  };
  for (const auto& c : cases) {
    auto s = synced_state();
    s.section = c.section;
    s.outbox_error = c.outbox_error;
    s.cache_error = c.cache_error;
    // The same load error while a task runs reads "Could not load" in the journal but "Loading…"
    // under Habits.
    s.error_text = c.load_error;
    // Review is not a flag of the state; it follows from a queued entry in that state.
    if (c.review) queue(s, 1, wb::PendingState::Review);
    EXPECT_EQ(wellbeing_status_message(s, {c.busy, kEn}), c.message) << c.message;
  }
  auto s = synced_state();
  s.outbox_error = kStorage;
  add_habit(s, {.uuid = habit_id(1)});
  ASSERT_EQ(wellbeing_row_count(s), 3u);  // the error adds the status row
  EXPECT_EQ(message_of(build_wellbeing_row(s, 2, kIdle)), "Could not save. Your draft is retained; try again. (storage)");
}

// The end of the range is exclusive: with `until` at 2024-03-08 the last day is the 7th.
// `complete` decides how the card shows days without an entry.
wb::WellbeingControllerState journal_state(const std::string& from, const std::string& until, bool complete) {
  auto s = synced_state();
  s.section = wb::WellbeingSection::Journal;
  s.journal.query.from_date = from;
  s.journal.query.to_date = until;
  s.journal.loaded = true;
  s.journal.complete = complete;
  // The flag is true for a finished entry, which reads "Entry complete"; the next one is false and
  // reads "Draft".
  s.journal.reflections["2024-03-01"] = {"2024-03-01", true, 1, ""};
  s.journal.reflections["2024-03-03"] = {"2024-03-03", false, 1, ""};
  // The rows follow this list, while the texts come from the reflections, so both name the same
  // two days.
  s.journal.dates = {"2024-03-01", "2024-03-03"};
  return s;
}

// Turns the cells into plain numbers so a whole card compares at once and a failure prints them.
std::vector<int> states(const ActivityCardModel& card) {
  std::vector<int> out;
  for (const auto& d : card.days) out.push_back(int(d.state));
  return out;
}

TEST(WellbeingRows, JournalCardAndDays) {
  auto s = journal_state("2024-03-01", "2024-03-08", true);
  ASSERT_EQ(wellbeing_row_count(s), 3u);
  const auto card_tile = build_wellbeing_row(s, 0, kIdle);
  const auto& card = std::get<JournalCardChild>(card_tile.child).card;
  // Seven cells for 1 to 7 March: the finished entry gives 3, the draft on the 3rd gives 4 and the
  // days without an entry 6. When the journal is not complete, those same empty days give 0, as
  // checked further down.
  EXPECT_EQ(states(card), (std::vector<int>{3, 6, 4, 6, 6, 6, 6}));
  // The range reads by its first and last days, and one day by itself.
  EXPECT_EQ(card.detail_text, "Friday, 1 March 2024 – Thursday, 7 March 2024");
  EXPECT_EQ(build_journal_card(journal_state("2024-03-01", "2024-03-02", true), kEn)->detail_text,
            "Friday, 1 March 2024");
  EXPECT_EQ(card_tile.child_height, 158.0f);
  const auto first = build_wellbeing_row(s, 1, kIdle);
  // Days read as the calendar's date fields write them, in the UI language.
  EXPECT_EQ(first.title, "Friday, 1 March 2024");
  // The language comes with the context and not from the state, so the same state yields German
  // here.
  EXPECT_EQ(build_wellbeing_row(s, 1, {false, local_settings::Language::de}).title, "Freitag, 1. März 2024");
  EXPECT_EQ(first.lines, (std::vector<std::string>{"Entry complete"}));
  EXPECT_EQ(first.row_id, journal_row_id("2024-03-01"));
  EXPECT_EQ(build_wellbeing_row(s, 2, kIdle).lines, (std::vector<std::string>{"Draft"}));

  EXPECT_EQ(states(*build_journal_card(journal_state("2024-03-01", "2024-03-08", false), kEn)),
            (std::vector<int>{3, 0, 4, 0, 0, 0, 0}));
  // The range covers 60 days, 1 March to 29 April, but the card stops at 42. Its text follows the
  // cut: 1 March plus 41 days is 11 April.
  const auto long_range = *build_journal_card(journal_state("2024-03-01", "2024-04-30", true), kEn);
  EXPECT_EQ(long_range.days.size(), 42u);
  EXPECT_EQ(long_range.detail_text, "Friday, 1 March 2024 – Thursday, 11 April 2024");

  auto searching = journal_state("2024-03-01", "2024-03-08", true);
  // A search leaves no card, so row 0 becomes a row of texts without a child. Its last line is for
  // the pending count and stays empty while nothing is queued.
  searching.journal.query.search = "tea";
  const auto status = build_wellbeing_row(searching, 0, kIdle);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(status.child));
  EXPECT_EQ(status.lines, (std::vector<std::string>{"Private to you", "Friday, 1 March 2024 – Thursday, 7 March 2024", ""}));

  // This state has no search, yet with three changes queued row 0 is a row of texts too, now with
  // the count filled in and the indicator on.
  queue(s, 3);
  const auto pending = build_wellbeing_row(s, 0, kIdle);
  EXPECT_EQ(pending.title, "Three Good Things");
  EXPECT_EQ(pending.lines.back(), "Pending changes: 3");
  EXPECT_TRUE(pending.indicator);
}

TEST(WellbeingRows, AffirmationRows) {
  auto s = synced_state();
  s.section = wb::WellbeingSection::Affirmations;
  ASSERT_EQ(wellbeing_row_count(s), 3u);
  // Without a loaded view the automation row reads as disabled with both counts at 0.
  EXPECT_EQ(build_wellbeing_row(s, 2, kIdle).lines,
            (std::vector<std::string>{"Automation disabled", "Affirmation text: 0 · Delivery time: 0"}));
  EXPECT_EQ(build_wellbeing_row(s, 2, kIdle).row_id, kAutomationRowId);

  wb::AffirmationView view;
  view.config.enabled = true;
  // The disabled text still counts and still gets a row, so the two texts turn 3 rows into 5.
  view.config.texts = {{"t1", std::string(300, 'a'), true}, {"t2", "Calm", false}};
  view.config.reminders.resize(1);
  s.affirmations.view = view;
  // These keys become the row ids of the texts, which is why row 3 is expected to carry the key of
  // t1.
  s.affirmations.text_keys = {{"t1", 0x400000000000000Aull}, {"t2", 0x400000000000000Bull}};
  s.affirmations.selection = wb::AffirmationSelection{"t1", std::string(300, 'b'), "2026-03-05", "r", 0, 1};
  ASSERT_EQ(wellbeing_row_count(s), 5u);
  const auto selection = build_wellbeing_row(s, 1, kIdle);
  EXPECT_EQ(selection.row_id, kSelectionRowId);
  // Long texts are cut: 300 characters become 180 in the selection row and 120 in a text's own
  // row.
  EXPECT_EQ(selection.lines.front().size(), 180u);
  const auto first = build_wellbeing_row(s, 3, kIdle);
  EXPECT_EQ(first.title, "Affirmation text 1");
  EXPECT_EQ(first.lines, (std::vector<std::string>{std::string(120, 'a'), "Enabled"}));
  EXPECT_EQ(first.row_id, 0x400000000000000A);
  EXPECT_EQ(build_wellbeing_row(s, 4, kIdle).lines.back(), "Disabled");
  EXPECT_EQ(build_wellbeing_row(s, 2, kIdle).lines,
            (std::vector<std::string>{"Automation enabled", "Affirmation text: 2 · Delivery time: 1"}));
  EXPECT_EQ(build_wellbeing_row(s, 9, kIdle).row_id, kNoRowId);
}

TEST(WellbeingRows, JournalIdsRoundTripOnlyForDecodableDays) {
  struct Case {
    std::string date;
  } dates[] = {{"0001-01-01"}, {"2024-02-29"}, {"9999-12-31"}};
  for (const auto& c : dates) {
    const auto id = journal_row_id(c.date);
    // The sign keeps journal days apart from habit rows and text keys, whose ids in these tests
    // are positive.
    EXPECT_LT(id, 0);
    EXPECT_EQ(journal_row_date(id), c.date);
  }
  // The earliest day is the smallest 64-bit value plus 1, that is the sign bit with day number 1.
  EXPECT_EQ(journal_row_id("0001-01-01"), std::numeric_limits<std::int64_t>::min() + 1);
  // Month 13 makes this no date, and the 0 it gives does not decode to a day either.
  EXPECT_EQ(journal_row_id("2024-13-01"), 0);
  // The last id has a journal id's sign bit, but its lower part is 2^31, far beyond 9999-12-31,
  // which is about 3.65 million days after the first. The sign alone must not be enough to decode
  // it.
  const std::int64_t not_journal[] = {0, 5, kHabitsHeaderRowId, kSelectionRowId, kAutomationRowId,
                                      std::numeric_limits<std::int64_t>::min() | (std::int64_t{1} << 31)};
  for (auto id : not_journal) EXPECT_FALSE(journal_row_date(id)) << id;
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing

/*
 * Builds the rows of the wellbeing list from the controller state: how many there are, what each
 * shows, how tall it is and which id a tap hands back. Row count, row content and habit heights
 * are worked out by separate functions that must agree on the same order: a leading row, the
 * section's items, and for habits an optional status row at the end. Nothing here locks or changes
 * the state, so the caller must keep it steady across calls whose results belong together.
 */
#include "pages/wellbeing/page_sections/section_rows.h"

#include <algorithm>
#include <chrono>
#include <variant>

#include "base/ymd_date.h"
#include "languages/translate.h"
#include "pages/wellbeing/dialog_texts/date_label.h"
#include "languages/placeholders.h"
#include "pages/wellbeing/page_sections/row_ids.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;

bool any_in_review(const wb::WellbeingControllerState& s) {
  if (!s.outbox_journal) return false;
  const auto& p = s.outbox_journal->pending;
  return std::any_of(p.begin(), p.end(), [](const wb::PendingMutation& m) { return m.state == wb::PendingState::Review; });
}

/// The first `count` Unicode scalar values of UTF-8 `text`.
std::string first_characters(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  // Each pass steps over one lead byte and then its continuation bytes (10xxxxxx), so a cut never
  // splits a character. With a count of 1, a text starting with the two-byte "é" gives 2 bytes; a
  // text shorter than the count comes back whole.
  for (std::size_t n = 0; at < text.size() && n < count; ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

/// A journal range by its first and last days shown, `until` being the day
/// after the last; a single day reads as that day alone.
std::string range_text(languages::Language language, const std::string& from, const std::string& until) {
  using std::chrono::days;
  using std::chrono::sys_days;
  const auto end = qim::parse_ymd(until);
  // Without a readable end there is no last day to work out, so the start stands alone.
  if (!end) return wellbeing_date_label(language, from);
  const std::string last = qim::format_ymd(std::chrono::year_month_day{sys_days{*end} - days{1}});
  // Dates written year first with fixed widths sort as text in calendar order. From 2024-05-01
  // until 2024-05-08 gives a last day of 2024-05-07 and reads as a range; until 2024-05-02 gives
  // the first day again and reads as one day.
  if (!(from < last)) return wellbeing_date_label(language, from);
  return languages::fill_placeholders("{} – {}", {wellbeing_date_label(language, from), wellbeing_date_label(language, last)});
}

std::string pending_line(const wb::WellbeingControllerState& s, languages::Language language) {
  const std::size_t n = pending_count(s);
  return n ? languages::fill_placeholders("{}: {}",
                  {std::string(languages::translate(language, texts::wellbeing::pending_changes)), std::to_string(n)})
           : std::string();
}

// Leading row of the journal and affirmation sections. It has three lines even when nothing is
// queued, the last one then being empty, so its height does not change with the queue.
WellbeingTile status_tile(const wb::WellbeingControllerState& s, const RowContext& c, languages::TextId title) {
  WellbeingTile t;
  t.title = std::string(languages::translate(c.language, title));
  t.lines = {std::string(languages::translate(c.language, texts::wellbeing::private_to_you)),
             wellbeing_status_message(s, c), pending_line(s, c.language)};
  t.row_id = kStatusRowId;
  t.indicator = pending_count(s) > 0;
  return t;
}

// Index 0 is the header, 1 to n are the habits in model order, and n + 1 is the status row when it
// is shown. Any other index gives a default tile.
WellbeingTile habit_row(const wb::WellbeingControllerState& s, std::size_t index, const RowContext& c) {
  const std::size_t n = s.model.order.size();
  WellbeingTile t;
  if (index == 0) {
    t.row_id = kHabitsHeaderRowId;
    t.open = true;
    t.child_height = kHeaderHeight;
    // The flag is set only when a load error leaves no habit to list.
    t.child = HeaderChild{n == 0 && !s.error_text.empty()};
    return t;
  }
  if (index <= n) {
    const std::string& uuid = s.model.order[index - 1];
    auto card = build_habit_cards(s, uuid, true, c.language);
    const auto id = s.known_habits.find(uuid);
    // A habit not numbered yet takes no action: 0 would open the queued changes.
    t.row_id = id == s.known_habits.end() ? kNoRowId : static_cast<std::int64_t>(id->second);
    t.open = true;
    // Measured from the card just built, before it is moved into the child.
    t.child_height = habit_card_height(card);
    t.child = HabitCardChild{uuid, std::move(card)};
    return t;
  }
  // The same condition adds this row in the row count and in the height list; if one of them
  // differed, the list would have a row without content or without a height.
  if (index == n + 1 && habit_status_row_shown(s)) {
    std::string text = wellbeing_status_message(s, c);
    if (const std::size_t p = pending_count(s)) {
      text = languages::fill_placeholders("{}\n{}: {}", {text, std::string(languages::translate(c.language, texts::wellbeing::pending_changes)),
                                 std::to_string(p)});
    }
    t.row_id = kStatusRowId;
    t.open = true;
    t.child_height = kMessageHeight;
    t.child = MessageChild{std::move(text)};
  }
  return t;
}

WellbeingTile journal_row(const wb::WellbeingControllerState& s, std::size_t index, const RowContext& c) {
  if (index == 0) {
    // The calendar card replaces the status tile only when there is nothing to report: the journal
    // is loaded and not empty, no change is queued and no error is set. Otherwise the tile has to
    // stay, as it carries the message.
    const bool card_wanted = s.journal.loaded && pending_count(s) == 0 && !s.journal.reflections.empty() &&
                             s.error_text.empty() && !s.outbox_error;
    if (card_wanted) {
      // The card can still be refused, for a search or an unreadable start date, and the status
      // tile is then used after all.
      if (auto card = build_journal_card(s, c.language)) {
        WellbeingTile t;
        t.title = card->title;
        // Same id as the status tile it replaces, so a tap is handled alike for both.
        t.row_id = kStatusRowId;
        t.open = true;
        t.child_height = kJournalCardHeight;
        t.child = JournalCardChild{std::move(*card)};
        return t;
      }
    }
    return status_tile(s, c, texts::wellbeing::three_good_things);
  }
  WellbeingTile t;
  if (index - 1 >= s.journal.dates.size()) return t;
  const auto marker = s.journal.reflections.find(s.journal.dates[index - 1]);
  // The dates fix the order and the reflections hold the content; a date without a reflection
  // leaves its row blank.
  if (marker == s.journal.reflections.end()) return t;
  t.title = wellbeing_date_label(c.language, marker->second.date);
  t.lines = {std::string(languages::translate(
      c.language, marker->second.complete ? texts::wellbeing::entry_complete : texts::wellbeing::draft))};
  t.row_id = journal_row_id(marker->second.date);
  t.indicator = true;
  return t;
}

// Index 0 is the status tile, 1 the scheduled selection, 2 the automation summary, and the texts
// follow from 3.
WellbeingTile affirmation_row(const wb::WellbeingControllerState& s, std::size_t index, const RowContext& c) {
  if (index == 0) return status_tile(s, c, texts::wellbeing::affirmations);
  WellbeingTile t;
  t.indicator = true;
  const auto& view = s.affirmations.view;
  if (index == 1) {
    t.title = std::string(languages::translate(c.language, texts::wellbeing::current_scheduled_selection));
    const auto& selection = s.affirmations.selection;
    // Only the row is shortened; a tap on it shows the whole text.
    t.lines = {selection ? first_characters(selection->text, 180)
                         : std::string(languages::translate(c.language, texts::wellbeing::edit_the_schedule_to))};
    t.row_id = kSelectionRowId;
    return t;
  }
  if (index == 2) {
    t.title = std::string(languages::translate(c.language, texts::common::edit));
    // Until the view is loaded, the summary reads as disabled with zero texts and zero reminders.
    const bool enabled = view && view->config.enabled;
    const std::size_t texts = view ? view->config.texts.size() : 0;
    const std::size_t reminders = view ? view->config.reminders.size() : 0;
    t.lines = {
        std::string(languages::translate(
            c.language, enabled ? texts::wellbeing::automation_enabled : texts::wellbeing::automation_disabled)),
        languages::fill_placeholders("{}: {} · {}: {}",
             {std::string(languages::translate(c.language, texts::wellbeing::affirmation_text)), std::to_string(texts),
              std::string(languages::translate(c.language, texts::wellbeing::delivery_time)),
              std::to_string(reminders)})};
    t.row_id = kAutomationRowId;
    return t;
  }
  if (!view || index - 3 >= view->config.texts.size()) return WellbeingTile{};
  const auto& text = view->config.texts[index - 3];
  const auto key = s.affirmations.text_keys.find(text.uuid);
  // The key is the row's id, so a text without one has nothing a tap could hand back and its row
  // stays blank.
  if (key == s.affirmations.text_keys.end()) return WellbeingTile{};
  // Texts are numbered from 1: the first one sits at index 3 and shows 3 - 2 = 1.
  t.title = languages::fill_placeholders("{} {}", {std::string(languages::translate(c.language, texts::wellbeing::affirmation_text)),
                           std::to_string(index - 2)});
  t.lines = {first_characters(text.text, 120),
             std::string(languages::translate(c.language,
                                              text.enabled ? texts::wellbeing::enabled : texts::wellbeing::disabled))};
  t.row_id = static_cast<std::int64_t>(key->second);
  return t;
}

}  // namespace

// A missing outbox journal counts as nothing queued.
std::size_t pending_count(const wb::WellbeingControllerState& s) {
  return s.outbox_journal ? s.outbox_journal->pending.size() : 0;
}

// True while habits may still arrive: paging is under way, a habit page is being loaded, or the
// catalogue is marked dirty and no uuids are held for it.
bool habit_page_pending(const wb::WellbeingControllerState& s) {
  const bool listing = s.in_flight_load && std::holds_alternative<wb::load::HabitPage>(*s.in_flight_load);
  return s.catalogue_paging || listing || (s.model.coverage.catalogue_dirty && !s.catalogue_uuids);
}

// Shown for an empty list that is final and free of errors, for an outbox or cache error, or for
// queued changes. An empty list with a load error does not count by itself, since the header row
// is flagged for that.
bool habit_status_row_shown(const wb::WellbeingControllerState& s) {
  // While the catalogue is still being listed, no habits yet is no news.
  const bool none = s.model.order.empty() && s.error_text.empty() && !habit_page_pending(s);
  return none || s.outbox_error || !s.cache_error.empty() || pending_count(s) > 0;
}

// The first match wins, so the order ranks the news: failed saving, then changes in review, then
// failed loading, then loading in progress, and last the section's ordinary text.
std::string wellbeing_status_message(const wb::WellbeingControllerState& s, const RowContext& c) {
  if (s.outbox_error)
    return languages::fill_placeholders("{} ({})", {std::string(languages::translate(c.language, texts::wellbeing::could_not_save_your)),
                            wb::outbox_error_code(*s.outbox_error)});
  if (!s.cache_error.empty())
    return languages::fill_placeholders("{} ({})",
                {std::string(languages::translate(c.language, texts::wellbeing::could_not_save_your)), s.cache_error});
  if (any_in_review(s)) return std::string(languages::translate(c.language, texts::wellbeing::needs_review));
  const WellbeingSection section = s.section;
  // Habits are left out here, so a load error never replaces their message.
  if (!s.error_text.empty() && section != WellbeingSection::Habits) {
    return languages::fill_placeholders("{} ({})", {std::string(languages::translate(c.language, texts::wellbeing::could_not_load_refresh)),
                            s.error_text});
  }
  if (c.busy) return std::string(languages::translate(c.language, texts::common::loading));
  switch (section) {
    case WellbeingSection::Journal:
      return s.journal.reflections.empty()
                 ? std::string(languages::translate(c.language, texts::wellbeing::no_entries_in_this))
                 : range_text(c.language, s.journal.query.from_date, s.journal.query.to_date);
    case WellbeingSection::Affirmations:
      return std::string(languages::translate(c.language, texts::wellbeing::edit_the_schedule_to));
    case WellbeingSection::Habits: break;
  }
  return std::string(languages::translate(
      c.language, s.model.order.empty() ? texts::wellbeing::no_habits_yet_please : texts::wellbeing::answer_today));
}

// Must match the indexes the row builders accept. Three habits with one queued change give 1 + 3 +
// 1 = 5 rows; affirmations have three fixed rows even before their view is loaded.
std::size_t wellbeing_row_count(const wb::WellbeingControllerState& s) {
  switch (s.section) {
    case WellbeingSection::Journal: return 1 + s.journal.dates.size();
    case WellbeingSection::Affirmations: return 3 + (s.affirmations.view ? s.affirmations.view->config.texts.size() : 0);
    case WellbeingSection::Habits: break;
  }
  return 1 + s.model.order.size() + (habit_status_row_shown(s) ? 1 : 0);
}

WellbeingTile build_wellbeing_row(const wb::WellbeingControllerState& s, std::size_t index, const RowContext& c) {
  switch (s.section) {
    case WellbeingSection::Journal: return journal_row(s, index, c);
    case WellbeingSection::Affirmations: return affirmation_row(s, index, c);
    case WellbeingSection::Habits: break;
  }
  return habit_row(s, index, c);
}

namespace {

// Both height paths for habit cards end here, so the formula exists once. Seven grid rows with two
// texts give 19 * 7 + 164 + 46 = 343.
float card_height(std::uint32_t grid_rows, int texts) {
  const float block = texts == 2 ? 46.0f : texts == 1 ? 26.0f : 0.0f;
  return std::max(1.0f, 19.0f * float(grid_rows) + 164.0f + block);
}

}  // namespace

float tile_height(const WellbeingTile& tile) {
  // A tile with a child uses the height set with it; the text formula serves plain tiles, where a
  // title and two lines give 20 + 36 + 16 = 72.
  if (tile.child_height > 0) return tile.child_height;
  return (tile.title.empty() ? 0.0f : 20.0f) + 18.0f * float(tile.lines.size()) + 16.0f;
}

float habit_card_height(const ActivityCardModel& card) {
  // Counts the texts that are not empty, giving 0, 1 or 2. The text line count used for the height
  // list has to follow the same rule, or a card would not fit the space measured for it.
  return card_height(card_grid_rows(card), int(!card.subtitle.empty()) + int(!card.detail_text.empty()));
}

std::vector<float> habit_row_heights(const wb::WellbeingControllerState& s) {
  std::vector<float> heights;
  // Room for the habits plus the header and a possible status row.
  heights.reserve(s.model.order.size() + 2);
  heights.push_back(kHeaderHeight);
  // Sized without building the cards: every habit is measured on every change.
  for (const auto& uuid : s.model.order) {
    const CardSize size = habit_card_size(s, uuid);
    heights.push_back(card_height(size.grid_rows, size.text_lines));
  }
  if (habit_status_row_shown(s)) heights.push_back(kMessageHeight);
  return heights;
}

// Builds the grid of journal days from the query's start date, at most 42 of them, stopping before
// the exclusive end date. No card is made for a search, an unreadable start or a range that runs
// past year 9999.
std::optional<ActivityCardModel> build_journal_card(const wb::WellbeingControllerState& s, languages::Language language) {
  using std::chrono::days;
  using std::chrono::sys_days;
  if (!s.journal.query.search.empty()) return std::nullopt;
  auto d = qim::parse_ymd(s.journal.query.from_date);
  if (!d) return std::nullopt;
  ActivityCardModel card;
  card.colour.clear();
  for (std::size_t n = 0; n < 42; ++n) {
    const std::string text = qim::format_ymd(*d);
    if (!(text < s.journal.query.to_date)) break;
    const auto marker = s.journal.reflections.find(text);
    DayState state = s.journal.complete ? DayState::Unknown : DayState::NoData;
    // A day with a reflection is either finished or a draft, whatever state was assumed for it
    // above.
    if (marker != s.journal.reflections.end()) state = marker->second.complete ? DayState::Success : DayState::Partial;
    card.days.push_back({0.0, state});
    card.dates.push_back(text);
    const std::chrono::year_month_day next{sys_days{*d} + days{1}};
    // Past year 9999 the dates grow a digit and would no longer compare correctly as text.
    if (!next.ok() || next.year() > std::chrono::year{9999}) return std::nullopt;
    *d = next;
  }
  card.title = std::string(languages::translate(language, texts::wellbeing::three_good_things));
  card.subtitle = std::string(languages::translate(language, texts::wellbeing::private_to_you));
  // After the loop `d` is the day after the last one shown, so it serves as the exclusive end.
  // With more than 42 days queried, the text names only the days on the card.
  card.detail_text = range_text(language, s.journal.query.from_date, qim::format_ymd(*d));
  return card;
}

}  // namespace qim_app_shared::pages::wellbeing

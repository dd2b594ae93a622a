/*
 * Words the review and its stop confirmation from a stored operation and the conflict flag. One
 * details block is composed first and then opens both messages, so the two dialogs describe the
 * change alike. Whether it is an edit or a deletion follows from the presence of a successor body,
 * the progress line from `trimmed` and `successor`, and the cause, advice and retry offer from the
 * conflict flag. A boundary that can't be read only costs the start line.
 */
#include "pages/series_review/series_review_text.h"

#include "languages/translate.h"
#include "languages/placeholders.h"
#include "pages/event_editor/event_form/date_field_label.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::series_review {
namespace {

using nlohmann::json;
using core::horlane::rrule_text::LocalDateTime;

// Reads exactly `width` digits from `at`; a short string, sign or blank gives none. For
// "2024-01-15", at 5 with width 2, v goes 0, then 0 * 10 + 1 = 1. Callers ask for at most four
// digits, so v can't overflow.
std::optional<int> number(const std::string& s, std::size_t at, std::size_t width) {
  if (at + width > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// The boundary's wall date (and time, in its own offset) and whether it is
// a date only.
std::optional<std::pair<LocalDateTime, bool>> boundary_wall(const json& boundary) {
  if (!boundary.is_object()) return std::nullopt;
  // A string "date" wins over "dateTime"; a "date" of another type is ignored.
  const bool date_only = boundary.contains("date") && boundary["date"].is_string();
  const char* member = date_only ? "date" : "dateTime";
  // The member has to be known to exist first, since operator[] on a const json must not be used
  // with a missing key.
  if (!boundary.contains(member) || !boundary[member].is_string()) return std::nullopt;
  const std::string text = boundary[member].get<std::string>();
  const auto y = number(text, 0, 4), mo = number(text, 5, 2), d = number(text, 8, 2);
  // The day needs ten characters, so once all three numbers were read, positions 4 and 7 are
  // within the text.
  if (!y || !mo || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
  LocalDateTime t{*y, *mo, *d, 0, 0};
  // The offset is never applied: "2024-01-15T09:00:00+01:00" gives 9:00, the time as written in
  // the event.
  if (!date_only) {
    const auto h = number(text, 11, 2), mi = number(text, 14, 2);
    if (!h || !mi) return std::nullopt;
    t.hour = *h;
    t.minute = *mi;
  }
  // `number` checks digits, not ranges, so a month of 99 gets this far and is turned away here.
  if (date_only ? !core::horlane::rrule_text::is_valid_date(t) : !core::horlane::rrule_text::is_valid(t))
    return std::nullopt;
  return std::pair{t, date_only};
}

}  // namespace

SeriesReviewTexts series_review_texts(const external_calendars::google_series::Operation& op, bool conflict,
                                      const std::string& calendar_name, languages::Language language) {
  const auto text = [language](languages::TextId id) { return std::string(languages::translate(language, id)); };
  const bool edit = op.successor_body.has_value();
  // An operation without an earlier title shows its current one. With "" and "Daily standup" the
  // event is "Daily standup", which also keeps the new title line below from appearing.
  const std::string event = op.original_summary.empty() ? op.summary : op.original_summary;

  SeriesReviewTexts out;
  out.title = text(edit ? texts::additional::google_event_edit_wasnt : texts::additional::google_event_deletion_wasnt);
  std::string details = text(texts::additional::series_stop_details);
  details = languages::fill_named_placeholder(
      details, "{action}",
      text(edit ? texts::additional::edit_this_and_following : texts::additional::delete_this_and_following));
  details = languages::fill_named_placeholder(details, "{event}", event);
  details = languages::fill_named_placeholder(details, "{calendar}",
                        calendar_name.empty() ? text(texts::calendar_import::google_calendar) : calendar_name);
  details = languages::fill_named_placeholder(details, "{account}", op.account);
  if (const auto from = boundary_wall(op.boundary))
    details += languages::fill_named_placeholder(text(texts::additional::starting_with_from), "{from}",
                           event_editor::format_date_time_label(from->first, from->second));
  // Only for an edit that really renames: "Standup" to "Daily standup" adds the line, an unchanged
  // title doesn't.
  if (edit && op.summary != event)
    details += languages::fill_named_placeholder(text(texts::additional::new_title_line), "{title}", op.summary);
  out.details = details;

  // `trimmed` is tested first because it is the later stage: an edit with both set has only old
  // events left to remove. A successor alone means old and new events may both show, and neither
  // means nothing was confirmed.
  const std::string state = op.trimmed     ? text(edit ? texts::additional::the_updated_repeating_events_are_saved_some
                                                       : texts::additional::the_repeating_event_has)
                            : op.successor ? text(texts::additional::the_updated_repeating_events_are_saved_but)
                                           : text(texts::additional::we_couldnt_confirm_that);
  const std::string cause =
      text(conflict ? texts::additional::this_event_was_changed : texts::additional::tavik_couldnt_finish_saving);
  const std::string advice =
      text(conflict ? texts::additional::stop_this_attempt_review : texts::additional::try_again_to_finish);
  // The order is details, cause, state, advice, with a blank line between them; the tests compare
  // the joined beginning.
  out.message = details + "\n\n" + cause + "\n\n" + state + "\n\n" + advice;
  // After a conflict, retrying is not offered, which matches the advice chosen above.
  out.offers_retry = !conflict;
  out.stop_label = text(edit ? texts::additional::stop_this_edit : texts::additional::stop_deletion);
  out.confirm_title =
      text(edit ? texts::additional::stop_saving_this_event : texts::additional::stop_deleting_these_events);
  out.confirm_message = languages::fill_named_placeholder(text(texts::additional::stop_confirmation), "{context}", details);
  return out;
}

}  // namespace qim_app_shared::pages::series_review

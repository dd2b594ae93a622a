/*
 * Maps a tapped row id to a value describing what to do, then hands that value to the host's
 * callbacks. The mapping reads only the state passed in, and the variant it returns owns its
 * strings, so it stays usable after the page mutex is released. Callbacks the host left unset are
 * skipped, which makes the tap do nothing. The card button functions skip the mapping and work
 * from the habit's uuid.
 */
#include "pages/wellbeing/page_sections/page_actions.h"

#include <mutex>

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/wellbeing/habit_cards/habit_today.h"
#include "languages/placeholders.h"
#include "pages/wellbeing/habit_creation_body/create_habit_body.h"
#include "pages/wellbeing/page_sections/row_ids.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;

// A payload that decodes as a habit creation is labelled with that habit's title; every other
// change gets the generic pending text.
std::string entry_label(const wb::PendingMutation& entry, languages::Language language) {
  if (auto created = decode_create_habit_text(entry.request.payload_json)) return created->habit.title;
  return std::string(languages::translate(language, texts::wellbeing::pending_changes));
}

}  // namespace

// The title counts the whole queue while the body stops at the listing limit: with 120 queued, the
// title says 120 and the body lists 100.
std::optional<PendingChangesView> pending_changes_view(const wb::WellbeingControllerState& s, languages::Language language) {
  if (!s.outbox_journal || s.outbox_journal->pending.empty()) return std::nullopt;
  const auto& pending = s.outbox_journal->pending;
  PendingChangesView view;
  view.title = languages::fill_placeholders("{}: {}", {std::string(languages::translate(language, texts::wellbeing::pending_changes)),
                               std::to_string(pending.size())});
  // The block comes first in the body and is also carried in the view, so its code stays visible
  // however long the list is.
  if (s.write_block) {
    view.block = s.write_block;
    view.body = languages::fill_placeholders("{} ({})", {std::string(languages::translate(language, texts::wellbeing::needs_review)),
                                 s.write_block->code}) +
                "\n\n";
  }
  for (std::size_t i = 0; i < pending.size() && i < kListedPendingChanges; ++i) {
    const auto& entry = pending[i];
    const std::string state = std::string(languages::translate(language, entry.state == wb::PendingState::Review
                                                                             ? texts::wellbeing::needs_review
                                                                             : texts::wellbeing::pending_changes));
    // The blank line goes between entries, so none precedes the first.
    if (i) view.body += "\n\n";
    const std::string label = entry_label(entry, language);
    view.body += entry.response_code.empty() ? languages::fill_placeholders("{}\n{}", {label, state})
                                             : languages::fill_placeholders("{}\n{} ({})", {label, state, entry.response_code});
  }
  return view;
}

// The status row is tested before the section because its id is shared by all three. After that an
// id counts only in the section shown, so a habit's id yields the empty action.
WellbeingAction wellbeing_row_action(const wb::WellbeingControllerState& s, std::int64_t row_id, languages::Language language) {
  if (row_id == kStatusRowId) {
    if (auto view = pending_changes_view(s, language)) return std::move(*view);
    return {};
  }
  if (s.section == WellbeingSection::Journal) {
    // Journal ids have the top bit set and are therefore negative as signed numbers; a positive id
    // belongs to another section's row.
    if (row_id > 0) return {};
    const auto date = journal_row_date(row_id);
    // The row may have been drawn from an earlier state, so the day must still have a reflection
    // now.
    if (!date || !s.journal.reflections.contains(*date)) return {};
    return OpenReflection{*date};
  }
  if (s.section != WellbeingSection::Affirmations) return {};
  if (row_id == kAutomationRowId) return OpenAffirmation{};
  if (row_id == kSelectionRowId) {
    const auto& selection = s.affirmations.selection;
    return ShowScheduledSelection{
        selection ? languages::fill_placeholders("{}\n\n{}", {selection->date, selection->text})
                  : std::string(languages::translate(language, texts::wellbeing::edit_the_schedule_to))};
  }
  // The map runs from uuid to key, so finding the text behind a row id means walking it. An id
  // that matches no key ends in the empty action.
  for (const auto& [uuid, key] : s.affirmations.text_keys) {
    if (static_cast<std::int64_t>(key) == row_id) return OpenAffirmation{uuid};
  }
  return {};
}

void dispatch_wellbeing_action(const wb::WellbeingPageHandles& handles, const WellbeingPageActions& actions,
                               std::int64_t row_id) {
  const languages::Language language = languages::frame_language();
  WellbeingAction action;
  {
    std::lock_guard lock(handles.state->mutex);
    action = wellbeing_row_action(handles.state->state, row_id, language);
  }
  if (auto* view = std::get_if<PendingChangesView>(&action)) {
    if (actions.show_pending_changes) actions.show_pending_changes(*view);
  } else if (auto* day = std::get_if<OpenReflection>(&action)) {
    if (actions.open_reflection) actions.open_reflection(day->date);
  } else if (auto* affirmation = std::get_if<OpenAffirmation>(&action)) {
    if (actions.open_affirmation) actions.open_affirmation(affirmation->text_uuid);
  } else if (auto* selection = std::get_if<ShowScheduledSelection>(&action)) {
    if (actions.show_scheduled_selection) actions.show_scheduled_selection(selection->body);
  }
}

void answer_today_action(const wb::WellbeingPageHandles& handles, const WellbeingPageActions& actions,
                         const std::string& habit_uuid) {
  // The day is copied out under the lock, and the check-in opens only after the inner block has
  // ended.
  std::optional<std::string> today;
  {
    std::lock_guard lock(handles.state->mutex);
    today = policy_today(handles.state->state.model, habit_uuid);
  }
  if (today && actions.open_checkin) actions.open_checkin(habit_uuid, *today);
}

void open_habit_detail_action(const WellbeingPageActions& actions, const std::string& habit_uuid) {
  // Preparation must succeed before the page is shown: an unset callback or a false result stops
  // here.
  if (!actions.open_habit_detail || !actions.open_habit_detail(habit_uuid)) return;
  if (actions.show_habit_detail) actions.show_habit_detail();
}

void set_habit_year_view(const wb::WellbeingPageHandles& handles, const std::string& habit_uuid, bool year) {
  std::lock_guard lock(handles.state->mutex);
  handles.state->state.habit_year_view[habit_uuid] = year;
}

}  // namespace qim_app_shared::pages::wellbeing

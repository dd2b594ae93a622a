#pragma once
// What a tap on a row of the wellbeing list does: the status row lists the
// queued changes, a journal day opens its reflection, the affirmation rows
// open the automation or show the scheduled text. Habit rows act through
// their card's buttons instead. The decision is read under the page lock;
// the dialogs open after it is released.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/wellbeing/controller_state.h"
#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing {

/// The queued changes as one read-only text. `block` names the entry that
/// holds every new write back, which the view offers to delete.
struct PendingChangesView {
  std::string title;
  std::string body;
  std::optional<core::wellbeing::WriteBlock> block;
  bool operator==(const PendingChangesView&) const = default;
};
struct OpenReflection {
  std::string date;
  bool operator==(const OpenReflection&) const = default;
};
struct OpenAffirmation {
  std::optional<std::string> text_uuid;  // none: the whole automation
  bool operator==(const OpenAffirmation&) const = default;
};
struct ShowScheduledSelection {
  std::string body;
  bool operator==(const ShowScheduledSelection&) const = default;
};
using WellbeingAction =
    std::variant<std::monostate, PendingChangesView, OpenReflection, OpenAffirmation, ShowScheduledSelection>;

/// At most this many queued changes are listed one by one.
inline constexpr std::size_t kListedPendingChanges = 100;

/// The view of the queued changes; none when nothing is queued.
std::optional<PendingChangesView> pending_changes_view(const core::wellbeing::WellbeingControllerState& state,
                                                       languages::Language language);

/// What a tap on the row `row_id` does in the section shown (state locked).
WellbeingAction wellbeing_row_action(const core::wellbeing::WellbeingControllerState& state, std::int64_t row_id,
                                     languages::Language language);

/// The dialogs a tap or a card button opens; the page is given them, so
/// the list works with whichever dialogs the host has.
struct WellbeingPageActions {
  std::function<void(const std::string& habit_uuid, const std::string& date)> open_checkin;
  std::function<void(const std::string& habit_uuid)> open_habit_manage;
  std::function<void(const std::string& date)> open_reflection;
  std::function<void(const std::optional<std::string>& text_uuid)> open_affirmation;
  std::function<void(const PendingChangesView& view)> show_pending_changes;
  std::function<void(const std::string& body)> show_scheduled_selection;
  /// Prepares the habit's detail page; true when it can be shown.
  std::function<bool(const std::string& habit_uuid)> open_habit_detail;
  /// Shows the prepared detail page.
  std::function<void()> show_habit_detail;
  /// Opens the date dialog titled `title` at the given day; a confirmed pick
  /// calls `picked` with the chosen year, month and day.
  std::function<void(const std::string& title, std::int32_t year, std::uint32_t month, std::uint32_t day,
                     std::function<void(std::int32_t, std::uint32_t, std::uint32_t)> picked)>
      pick_date;
};

/// The list's selection callback: the first id of the selection decides.
void dispatch_wellbeing_action(const core::wellbeing::WellbeingPageHandles& handles,
                               const WellbeingPageActions& actions, std::int64_t row_id);

/// "Answer today": the check-in of the habit's today in its policy's zone;
/// nothing without a policy in force or a known service time.
void answer_today_action(const core::wellbeing::WellbeingPageHandles& handles, const WellbeingPageActions& actions,
                         const std::string& habit_uuid);
/// "View Habit" and a tap on the grid: the detail page, when it can be prepared.
void open_habit_detail_action(const WellbeingPageActions& actions, const std::string& habit_uuid);
/// The grid's swipe between recent days (false) and the year (true).
void set_habit_year_view(const core::wellbeing::WellbeingPageHandles& handles, const std::string& habit_uuid, bool year);

}  // namespace qim_app_shared::pages::wellbeing

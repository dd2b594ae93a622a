/*
 * Carries one habit's month through opening, per-frame updates and closing. Opening copies what
 * the page needs from the shared model into a fresh HabitDetailState and starts the loads. The
 * frame call then compares that copy with the model, takes finished results out of the two task
 * slots and loads again when coverage moved or a back-off ran out. After a Rebuild the caller must
 * call habit_detail_built, or the dirty flag keeps asking for one. The controller mutex is held
 * while reading and copying, and released before loads start.
 */
#include "pages/wellbeing/habit_detail/habit_detail_step.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "base/ymd_date.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "pages/wellbeing/habit_cards/habit_today.h"
#include "pages/wellbeing/habit_detail/habit_detail_loads.h"
#include "pages/wellbeing/habit_detail/month_window.h"
#include "wellbeing/colours/wellbeing_colours.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
using std::chrono::seconds;

constexpr std::uint32_t kMaxRetryAttempts = 7;

std::uint64_t coverage_epoch(const wb::WellbeingCache& model, const std::string& habit) {
  // A habit without an entry counts as epoch 0, so its first non-zero epoch later reads as a
  // change and brings a load.
  const auto it = model.coverage.epochs.find(habit);
  return it == model.coverage.epochs.end() ? 0 : it->second;
}

// Element-wise ==: a NaN channel compares unequal, so it counts as a change.
bool same_colours(const qim::vantrel_colour::ContrastPalette& a, const qim::vantrel_colour::ContrastPalette& b) {
  return a == b;
}

void release_token(HabitDetailPage& page) {
  if (auto token = std::exchange(page.refresh_token, nullptr)) token->done = true;
}

/// Records one load outcome: the back-off, then what it brings.
void apply_load_result(HabitDetailState& state, wb::Instant now,
                       client_task::TaskResult<std::optional<wb::HabitDetailData>> result) {
  std::optional<std::string> error;
  std::optional<wb::HabitDetailData> data;
  // A task can end without error and without data; then the back-off, the error text and the shown
  // days all stay as they were.
  if (!result) error = result.error();
  else if (*result) data = std::move(**result);
  else return;
  const bool retry = error ? is_transient_detail_error(*error) : data->retryable;
  if (retry) {
    // Attempts 1, 2 and 3 wait 30, 60 and 120 seconds, attempt 6 waits 960, and attempt 7 is cut
    // from 1920 to 1800, so counting further would change nothing. The count is raised first,
    // which keeps the shift from going negative.
    state.retry_attempts = std::min(state.retry_attempts + 1, kMaxRetryAttempts);
    const auto delay = std::min<std::int64_t>(30LL << (state.retry_attempts - 1), 1800);
    state.retry_at = now + seconds(delay);
  } else {
    state.retry_at.reset();
    state.retry_attempts = 0;
  }
  if (error) {
    state.error_text = *error;
  } else if (data->cells_error) {
    // Older days in detail are kept here, so detail_error_shown stays false while there is still
    // something to show.
    state.error_text = *data->cells_error;
  } else {
    state.detail = std::move(data);
    state.error_text.clear();
  }
  state.dirty = true;
}

}  // namespace

bool open_habit_detail(HabitDetailPage& page, const wb::WellbeingPageHandles& handles, const std::string& habit_uuid,
                       languages::Language language) {
  auto state = std::make_shared<HabitDetailState>();
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    if (s.account.empty() || s.model.generation.empty()) return false;
    const wb::Record* record = wb::find_live_record(s.model.records.get(), "habit", habit_uuid);
    if (!record) return false;
    auto habit = wb::decode_habit(*record);
    if (!habit) return false;
    const auto today = policy_today(s.model, habit_uuid);
    if (!today) return false;
    const auto window = month_to_date_window(*today);
    if (!window) return false;
    state->scope = page_scope(s);
    state->habit_uuid = habit_uuid;
    state->title = habit->title;
    state->today = *today;
    state->start_date = habit->start_date;
    state->window_from = window->first;
    state->window_to = window->second;
    state->palette = qim::vantrel_theme::wellbeing::wellbeing_activity_colour(habit->colour2, habit->colour3);
    state->seen_epoch = coverage_epoch(s.model, habit_uuid);
    state->built_language = language;
  }
  // Ends the former page's slots and token first; closing after the assignment below would drop
  // the new state instead.
  habit_detail_close(page);
  start_habit_detail_load(handles, *state, false);
  page.state = std::move(state);
  core::kd_sockets::wake_ui();
  return true;
}

void habit_detail_close(HabitDetailPage& page) {
  release_token(page);
  if (auto state = std::exchange(page.state, nullptr)) {
    reset_detail_slot(*state->load_slot);
    reset_detail_slot(*state->snapshot_slot);
  }
}

DetailFrame habit_detail_frame(HabitDetailPage& page, const wb::WellbeingPageHandles& handles, languages::Language language) {
  if (!page.state) return DetailFrame::Closed;
  if (!wellbeing_controller::mutation_scope_matches(*handles.state, page.state->scope)) {
    habit_detail_close(page);
    return DetailFrame::Closed;
  }
  HabitDetailState& state = *page.state;
  bool window_moved = false;
  wb::Instant now;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    now = s.now();
    epoch = coverage_epoch(s.model, state.habit_uuid);
    if (const wb::Record* record = wb::find_live_record(s.model.records.get(), "habit", state.habit_uuid)) {
      if (auto habit = wb::decode_habit(*record)) {
        const auto palette = qim::vantrel_theme::wellbeing::wellbeing_activity_colour(habit->colour2, habit->colour3);
        if (!same_colours(palette, state.palette) || habit->start_date != state.start_date) state.dirty = true;
        state.palette = palette;
        state.title = habit->title;
        state.start_date = habit->start_date;
      }
    }
    const auto today = policy_today(s.model, state.habit_uuid);
    if (today && *today != state.today) {
      const auto old_today = qim::parse_ymd(state.today);
      const auto from = qim::parse_ymd(state.window_from);
      // The page follows today when it showed the old today's month from its first day. Going from
      // 2026-01-31 to 2026-02-01 then moves it to February, while a page on December keeps
      // December as its anchor.
      const bool following = old_today && from && from->day() == std::chrono::day{1} &&
                             from->year() == old_today->year() && from->month() == old_today->month();
      const std::string anchor = following || !from ? *today : state.window_from;
      state.today = *today;
      state.dirty = true;
      if (const auto window = month_window(anchor, *today)) {
        // From 2026-03-05 to 2026-03-06 just the end moves, from 03-06 to 03-07, so the days
        // already loaded stay visible. A past month's window does not change and needs no load.
        window_moved = window->first != state.window_from || window->second != state.window_to;
        if (window->first != state.window_from) state.detail.reset();  // another month's days
        state.window_from = window->first;
        state.window_to = window->second;
      }
    }
  }
  if (window_moved) {
    reset_detail_slot(*state.load_slot);
    reset_detail_slot(*state.snapshot_slot);
    start_habit_detail_load(handles, state, false);
  }
  // The stored window is taken out of its slot even when days are already shown, and is then
  // discarded rather than replacing them.
  if (auto snapshot = state.snapshot_slot->take_result(); snapshot && *snapshot && **snapshot && !state.detail) {
    state.detail = std::move(**snapshot);
    state.dirty = true;
  }
  if (auto result = state.load_slot->take_result()) apply_load_result(state, now, std::move(*result));

  // A changed epoch does not cut a back-off short. seen_epoch is left alone meanwhile, so the
  // change is still noticed when the wait ends.
  const bool held_back = state.retry_at && now < *state.retry_at;
  const bool due = epoch != state.seen_epoch || (state.retry_at && now >= *state.retry_at);
  if (due && !held_back && detail_slot_idle(*state.load_slot)) {
    state.seen_epoch = epoch;
    // Without this the same expired wait would fire again after the load. retry_attempts is kept,
    // so another failure goes on doubling up to the cap.
    state.retry_at.reset();
    start_habit_detail_load(handles, state, false);
  }
  // Runs after the reload decision, so a load started in this frame keeps the token waiting for
  // its outcome.
  if (detail_slot_idle(*state.load_slot)) release_token(page);
  return state.dirty || language != state.built_language ? DetailFrame::Rebuild : DetailFrame::Unchanged;
}

void habit_detail_built(HabitDetailState& state, languages::Language language) {
  state.dirty = false;
  state.built_language = language;
}

void habit_detail_refresh(HabitDetailPage& page, const wb::WellbeingPageHandles& handles,
                          std::shared_ptr<RefreshToken> token) {
  if (token) {
    // Stored ahead of the early returns below, so that with a page open a refresh that starts no
    // load still gets its token ended by a frame that finds the slot idle.
    release_token(page);
    page.refresh_token = std::move(token);
  }
  if (!page.state || !wellbeing_controller::mutation_scope_matches(*handles.state, page.state->scope)) return;
  HabitDetailState& state = *page.state;
  if (state.load_slot->in_flight() || habit_detail_has_result(*state.load_slot)) return;
  wb::Instant now;
  {
    std::lock_guard lock(handles.state->mutex);
    now = handles.state->state.now();
  }
  if (state.retry_at && now < *state.retry_at) return;
  start_habit_detail_load(handles, state, true);
}

void show_month_of(const wb::WellbeingPageHandles& handles, HabitDetailState& state, const std::string& date) {
  if (!wellbeing_controller::mutation_scope_matches(*handles.state, state.scope)) return;
  const auto today = qim::parse_ymd(state.today);
  const auto wanted = qim::parse_ymd(date);
  if (!today || !wanted) return;
  const auto start = qim::parse_ymd(state.start_date);
  // std::clamp needs a lower bound that is not above the upper one, so a start date after today,
  // or one that cannot be read, is replaced by today.
  const std::string lower = start && state.start_date <= state.today ? state.start_date : state.today;
  const std::string clamped = std::clamp(qim::format_ymd(*wanted), lower, state.today);
  const auto window = month_window(clamped, state.today);
  if (!window || (window->first == state.window_from && window->second == state.window_to)) return;
  // Nothing of the former month may carry over: a late result would fill the new month with the
  // old days, and a leftover retry_at would hold back its reloads.
  reset_detail_slot(*state.load_slot);
  reset_detail_slot(*state.snapshot_slot);
  state.window_from = window->first;
  state.window_to = window->second;
  state.detail.reset();
  state.error_text.clear();
  state.retry_at.reset();
  state.retry_attempts = 0;
  state.dirty = true;
  start_habit_detail_load(handles, state, false);
}

void month_picked(const wb::WellbeingPageHandles& handles, HabitDetailState& state, std::int32_t year,
                  std::uint32_t month, std::uint32_t day) {
  // The chrono month and day types hold small unsigned values, so 257 could turn into month 1 if
  // it got that far. Zero and dates such as February 30 are left to ok().
  if (month > 12 || day > 31) return;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  if (!date.ok()) return;
  show_month_of(handles, state, qim::format_ymd(date));
}

bool detail_error_shown(const HabitDetailState& state) { return !state.detail && !state.error_text.empty(); }

// Compares dates as text, which matches calendar order in the %Y-%m-%d form.
bool day_opens_checkin(const HabitDetailState& state, const std::string& date) {
  return state.start_date <= date && date <= state.today && state.detail && state.detail->cells.contains(date);
}

}  // namespace qim_app_shared::pages::wellbeing

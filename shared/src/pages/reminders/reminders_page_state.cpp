/*
 * Runs the reminder list as a small state machine that is stepped once per frame. A step first
 * settles whose rows these are and which change counters they belong to, then applies a finished
 * load, then starts a first load if one is due. Loads run as tasks that get copies of their inputs
 * and hand the answer back through the slot, so a load never touches the state itself. The content
 * revision grows with a reset and with an applied answer, which tells a view to lay out its list
 * again.
 */
#include "pages/reminders/reminders_page_state.h"

#include <chrono>
#include <unordered_set>

#include "core/horlane/client_state.h"
#include "core/kdCore/realtime_signals.h"
#include "core/kdSockets/screen_error.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::reminders {

namespace {

std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ChangeCounters current_change_counters() {
  return {core::horlane::calendar_change_counter(), core::kd_core::realtime_epoch()};
}

void ReminderPage::refresh() {
  slot->reset();
  // The revision outlives the reset, so a view that remembers the last one it applied sees a
  // change: 4 becomes 5, not 0.
  const std::int64_t revision = state->content_revision;
  *state = ReminderPageState{};
  state->content_revision = revision + 1;
}

void ReminderPage::start_load(bool fresh) {
  if (slot->in_flight()) return;
  auto session = core::horlane::snapshot_signed_in_session();
  if (!session) return;
  ReminderPageState& s = *state;
  std::uint64_t offset = 0;
  if (fresh) {
    s.window_start_ms = now_ms ? now_ms() : system_now_ms();
    s.window_end_ms = s.window_start_ms + kReminderWindowMs;
    s.fresh_load = true;
    s.answers_reload = s.reload_requested;
  } else {
    // The next page keeps the window of the fresh load, so offsets count within one range: with 50
    // rows listed it asks from offset 50.
    offset = s.rows.size();
    if (offset >= s.total || !s.message.empty()) return;
    s.fresh_load = false;
    s.answers_reload = false;
  }
  s.load_counters = s.valid_for;
  auto launched = client_task::launch_task(
      slot, languages::ui_text(texts::reminders::loading_reminders),
      [session = *session, start = s.window_start_ms, end = s.window_end_ms,
       offset]() -> client_task::TaskResult<EffectiveRemindersPage> {
        auto page = core::horlane::load_effective_reminders(core::horlane::horlane_client(session), start, end, offset);
        if (!page) return tl::unexpected(page.error().message);
        return std::move(*page);
      });
  // No answer will come, so the pull is released here, and `loaded` keeps the next step from
  // launching again every frame.
  if (!launched) {
    s.message = launched.error().message;
    s.reload_requested = false;
    s.loaded = true;
  }
}

bool reminder_rows_are_new(const ReminderPageState& state, const std::vector<EffectiveReminder>& page) {
  if (state.fresh_load || state.rows.empty()) return true;
  std::unordered_set<std::string> listed;
  for (const auto& row : state.rows) listed.insert(row.schedule_id);
  for (const auto& row : page)
    if (listed.count(row.schedule_id)) return false;
  return true;
}

bool reminders_page_step(ReminderPage& page, const std::string& user, const ChangeCounters& counters) {
  ReminderPageState& s = *page.state;
  bool redraw = false;
  if (user != s.owner) {
    page.refresh();
    s.owner = user;
    redraw = true;
  }
  // While a load runs this waits. Afterwards the answer belongs to the old counters and is thrown
  // away, while the old rows stay listed until new ones arrive.
  if (counters != s.valid_for && !page.slot->in_flight()) {
    page.slot->take_result();
    s.valid_for = counters;
    s.loaded = false;
    s.message.clear();
  }
  if (auto result = page.slot->take_result()) {
    const bool unasked = s.reload_requested && !s.answers_reload;
    // A load may finish between the check above and this one, so its own counters are compared
    // again before its rows are used.
    if (!unasked && counters == s.load_counters) {
      if (!*result) {
        s.message = languages::ui_text(texts::reminders::could_not_load_reminders) +
                    core::kd_sockets::screen_error_text(result->error());
      } else {
        EffectiveRemindersPage& got = **result;
        // With 50 of 120 rows listed, only offset 50 with a total of 120 continues them; a moved
        // total means rows may be skipped or repeated.
        const bool continues = s.fresh_load ? got.offset == 0 : got.offset == s.rows.size() && got.total == s.total;
        if (continues && reminder_rows_are_new(s, got.rows)) {
          s.total = got.total;
          if (s.fresh_load) s.rows.clear();
          for (auto& row : got.rows) s.rows.push_back(std::move(row));
          s.message.clear();
        } else {
          s.message = languages::ui_text(texts::reminders::reminders_changed_while_paging);
        }
      }
      // A failed answer counts as loaded too, so its message stays instead of a retry every frame.
      s.loaded = true;
      ++s.content_revision;
      s.reload_requested = false;
      redraw = true;
    }
  }
  if (!s.reload_requested && !s.loaded && !page.slot->in_flight() && !s.owner.empty()) page.start_load(true);
  return redraw;
}

bool reminders_have_more(const ReminderPageState& state) {
  return state.rows.size() < state.total && state.message.empty();
}

void reminders_page_load_more(ReminderPage& page) {
  if (reminders_have_more(*page.state)) page.start_load(false);
}

void reminders_page_refresh_requested(ReminderPage& page) {
  // A load that runs, or whose answer came and waits for the next frame,
  // already answers this pull.
  if (page.slot->busy()) return;
  // Set before the load starts, because the start copies it into `answers_reload`.
  page.state->reload_requested = true;
  page.state->message.clear();
  page.start_load(true);
}

std::string reminders_status_line(const ReminderPage& page) {
  if (!page.state->message.empty()) return page.state->message;
  if (page.slot->in_flight()) return languages::ui_text(texts::reminders::loading_reminders);
  return languages::ui_text(texts::reminders::no_upcoming_reminders);
}

}  // namespace qim_app_shared::pages::reminders

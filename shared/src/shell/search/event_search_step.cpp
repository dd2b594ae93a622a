/*
 * Carries a search from the armed query to the open panel, one step per frame. A due query is
 * launched on a worker, which reports through the search slot; a later frame takes that result,
 * checks it against the current query and presents it. The search state is locked only for short
 * stretches, never during the request.
 */
#include "shell/search/event_search_step.h"

#include <optional>
#include <string>

#include "core/horlane/client_state.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/search/event_search_task.h"
#include "shell/search/search_store_merge.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::search {

using ui_common::EventSearch;
using ui_common::EventSearchFound;
using ui_common::EventSearchState;
using ui_common::Instant;

namespace {

// The armed query once its time has come, marking the search as running.
std::optional<std::string> take_due_query(EventSearchState& state, Instant now) {
  auto s = state.lock();
  if (!s->launch_at || *s->launch_at > now) return std::nullopt;
  // Disarmed under the same lock that found it due, so one arming launches once.
  s->launch_at.reset();
  s->searching = true;
  return s->query;
}

void launch(const EventSearch& search, std::string query) {
  auto credentials = core::horlane::snapshot_signed_in_session();
  if (!credentials) {
    auto s = search.state->lock();
    // Undoes the mark take_due_query set, since no search will run to clear it.
    s->searching = false;
    s->status_text = sign_in_notice_text();
    return;
  }
  // A refused start (a search still in flight) drops this launch silently.
  auto generation = search.slot->start(searching_status_text());
  if (!generation) return;
  // The worker owns its client and query and shares the slot, so it needs nothing from this frame.
  // The generation ties its result to this start.
  core::kd_sockets::spawn_task([client = core::horlane::horlane_client(std::move(*credentials)),
                                query = std::move(query), slot = search.slot, g = *generation]() mutable {
    event_search_task(client, std::move(query), slot, g);
  });
}

// Stores a taken result; true when it was accepted for the current query.
bool accept(EventSearchState& state, client_task::TaskResult<EventSearchFound> result) {
  auto s = state.lock();
  s->searching = false;
  if (!result) {
    s->result_rows.clear();
    s->results_ready = true;
    s->status_text = result.error();
    return true;
  }
  // The text may have changed during the request: rows for "meet" are dropped once the query is
  // "meeting".
  if (result->query != s->query) return false;
  s->result_rows = std::move(result->rows);
  s->results_ready = true;
  s->status_text.reset();
  return true;
}

}  // namespace

bool event_search_step(ui_common::ShellSharedState& shell, const EventSearch& search, const SearchStepInputs& in) {
  // take_due_query has released the state by now, which launch may lock again.
  if (auto query = take_due_query(*search.state, in.now)) launch(search, std::move(*query));

  auto result = search.slot->take_result();
  if (!result) return false;
  if (!accept(*search.state, std::move(*result)) || !search.state->results_ready()) return false;

  // Stored before the panel opens, so the events it lists are already in the calendar.
  if (in.store) insert_absent_events(*in.store, search.state->results_copy());
  // Progress above 0 also catches a drawer that is still sliding out.
  if (shell.drawer.present || shell.drawer.progress > 0.0f) pages::close_drawer(shell, in.animate_drawers, in.now);
  pages::DrawerAnimation::open(shell.search_panel, in.animate_drawers, in.now);
  return true;
}

std::string searching_status_text() { return languages::ui_text(texts::program::searching_events); }

std::string sign_in_notice_text() { return languages::ui_text(texts::program::sign_in_again_before_searching); }

}  // namespace qim_app_shared::shell::search

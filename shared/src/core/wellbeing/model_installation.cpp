/*
 * Installs a cached or newly loaded model in the controller state and keeps the timing around it:
 * refresh, boundary and retry. Both install functions replace state.model and clear
 * windows_planned, but the cached path also runs the planner itself. Boundaries arrive as service
 * times and become deadlines on the controller's clock by their distance from now, capped at
 * kMaxBoundaryDelay. record_load_failure stores the load with a growing delay, and
 * reset_for_bootstrap clears the paging state so that loading can start over.
 */
#include "core/wellbeing/model_installation.h"

#include <algorithm>
#include <limits>

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kMaxRetryDelay{1'800'000};

// The integer member "next_boundary_ms" of one current_dates object.
std::optional<std::int64_t> boundary_of(const std::string& entry) {
  JsonReader r(entry);
  if (!r.begin_object()) return std::nullopt;
  std::optional<std::int64_t> found;
  for (;;) {
    auto key = r.next_key();
    if (!key || !*key) return found;
    if (**key == "next_boundary_ms") {
      auto kind = r.peek();
      // A value of another kind is skipped like an unknown member, but a number read_i64 refuses,
      // such as 1.5, gives up the entry.
      if (kind && *kind == JsonReader::Kind::Number) {
        if (auto v = read_i64(r)) {
          found = *v;
          continue;
        }
        return std::nullopt;
      }
    }
    if (!r.skip_value()) return std::nullopt;
  }
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) {
    // The sign of b tells the direction: subtracting a negative number can only overflow upwards,
    // subtracting a positive one only downwards.
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

}  // namespace

void note_known_habits(WellbeingControllerState& state) {
  const auto order = state.model.order;
  for (const auto& uuid : order) {
    // Numbers start at 1 in order of first sight, and a known habit keeps its own: with two known,
    // the next new one gets 3.
    if (!state.known_habits.contains(uuid)) state.known_habits.emplace(uuid, state.known_habits.size() + 1);
  }
}

void apply_cached_model(WellbeingControllerState& state, WellbeingCache cached) {
  // Without a complete catalogue and a cursor to sync from, the cached model is still installed,
  // but a Bootstrap is asked for.
  const bool usable = cached.catalogue_complete && !cached.sync_cursor.empty();
  state.cache_usable = usable;
  state.needs_bootstrap = !usable;
  // Copied out now because cached is moved away on the next line.
  const std::int64_t boundary_ms = cached.next_boundary_ms;
  state.model = std::move(cached);
  if (usable) {
    const Instant now = state.now();
    state.refresh_requested_at = now;
    // A boundary far ahead (or a broken stored value) is held to the same
    // 48 hours a Bootstrap's boundary gets, so the instant never overflows.
    const std::int64_t ahead = std::max<std::int64_t>(0, saturating_sub(boundary_ms, state.clock->utc_now_ms()));
    // A view that never learnt its next boundary (0) has none: taking it
    // as passed would make every cached start a full reload.
    if (boundary_ms > 0) {
      // A boundary already passed gives a distance of 0 and so a deadline of now; one 5,000 ms
      // ahead gives now plus five seconds.
      state.boundary_deadline = add_saturating(now, std::min(milliseconds(ahead), kMaxBoundaryDelay));
    } else {
      state.boundary_deadline.reset();
    }
  } else {
    state.refresh_requested_at.reset();
  }
  state.windows_planned = false;
  run_window_planner(state);
  note_known_habits(state);
  ++state.revision;
}

std::optional<std::int64_t> next_boundary_ms(std::int64_t server_now_ms,
                                             const std::optional<std::vector<std::string>>& current_dates) {
  if (!current_dates) return std::nullopt;
  std::optional<std::int64_t> best;
  for (const auto& entry : *current_dates) {
    auto b = boundary_of(entry);
    // A boundary equal to the server's time counts as passed: at 100, the entries 90, 100, 250 and
    // 180 give 180.
    if (b && *b > server_now_ms && (!best || *b < *best)) best = b;
  }
  return best;
}

std::optional<Instant> next_boundary_deadline(const WellbeingControllerState& state,
                                              const WellbeingResponse& response) {
  auto b = next_boundary_ms(response.server_now_ms, response.meta.current_dates);
  if (!b) return std::nullopt;
  // Both times come from the service, so a device clock that is wrong does not shift the deadline.
  const milliseconds ahead{saturating_sub(*b, response.server_now_ms)};
  return add_saturating(state.now(), std::min(ahead, kMaxBoundaryDelay));
}

void install_bootstrap_model(WellbeingControllerState& state, WellbeingCache model, std::optional<Instant> deadline,
                             std::int64_t server_now_ms,
                             const std::optional<std::vector<std::string>>& current_dates) {
  // Journal and affirmations belong to a generation: they survive a reload within it, or a first
  // model, and are dropped when it changes.
  if (!state.model.generation.empty() && state.model.generation != model.generation) {
    state.journal = {};
    state.affirmations = {};
  }
  state.model = std::move(model);
  state.catalogue_paging = false;
  state.windows_planned = false;
  state.refresh_requested_at = state.now();
  state.boundary_deadline = deadline;
  // Set after the move, which would overwrite it. 0 means no boundary, as apply_cached_model reads
  // it.
  state.model.next_boundary_ms = next_boundary_ms(server_now_ms, current_dates).value_or(0);
}

void record_load_failure(WellbeingControllerState& state, WellbeingLoad load, const LoadFailure& failure) {
  const bool retryable = is_retryable_load_failure(failure);
  state.last_load_failure = failure;
  if (retryable) {
    // The count stops at its maximum; wrapping to 0 would make the subtraction below underflow.
    if (state.load_failures != std::numeric_limits<std::uint32_t>::max()) ++state.load_failures;
    // The service's "busy" code asks for a longer wait than a lost answer.
    const bool busy = failure.cause == LoadFailureCause::Refused && failure.response_code == "210138";
    const milliseconds base = busy ? milliseconds(30'000) : milliseconds(2'000);
    // The first failure waits the base time and each further one doubles it, up to nine doublings:
    // 2 s, 4 s and so on to 1,024 s. A busy service starts at 30 s, and its seventh wait, 1,920 s,
    // is cut to 1,800 s.
    const unsigned doublings = std::min<std::uint32_t>(state.load_failures, 10) - 1;
    const milliseconds delay = std::min<milliseconds>(base * (std::int64_t{1} << doublings), kMaxRetryDelay);
    state.retry_load = std::move(load);
    state.retry_after = add_saturating(state.now(), delay);
    // With a model in place a retryable failure stays out of error_text; without one, or when no
    // retry will follow, the code is stored.
    if (!state.model.generation.empty()) return;
  }
  state.error_text = load_failure_code(failure);
}

void reset_for_bootstrap(WellbeingControllerState& state) {
  state.needs_bootstrap = true;
  for (const auto& habit : state.model.order) invalidate_habit_coverage(state.model.coverage, habit, std::nullopt);
  state.model_dirty = true;
  // The empty cursor also makes apply_cached_model treat a cache of this model as unusable.
  state.model.sync_cursor.clear();
  state.catalogue_paging = false;
  // Queued loads and seen cursors belong to the paging being given up; a kept cursor could be
  // mistaken for a repeat in the new run.
  state.load_queue.clear();
  state.seen_cursors.clear();
  state.refresh_requested_at.reset();
}

}  // namespace qim_app_shared::core::wellbeing

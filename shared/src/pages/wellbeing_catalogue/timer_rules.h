#pragma once
// What the timer dialog may do with a duration habit's timers: whether a new
// one can start today, how long a timer has run, and the write each chosen
// action becomes.

#include <cstdint>
#include <optional>
#include <string>

#include "core/wellbeing/request.h"
#include "core/wellbeing/timer_load_task.h"

namespace qim_app_shared::pages::wellbeing_catalogue {

/// The habit has no open timer and is due today: its policy in force today
/// answers by duration, is active, has begun and has not ended.
bool can_start_timer(const core::wellbeing::LoadedTimers& data);

/// Milliseconds the timer has run by `now_ms`, saturating.
std::uint64_t timer_elapsed_ms(const core::wellbeing::Timer& timer, std::int64_t now_ms);

/// The load's clock in milliseconds since 1970.
std::int64_t loaded_now_ms(const core::wellbeing::LoadedTimers& data);

/// Whole seconds 1 to 604800 typed for a countdown, as milliseconds.
std::optional<std::int64_t> parse_countdown_ms(const std::string& text);

/// What the user chose in the dialog.
struct TimerChoice {
  std::string action;  // "start", "pause", "resume", "finish", "cancel"
  std::size_t selected_timer = 0;
  std::string mode = "stopwatch";
  std::string countdown_seconds = "1500";
  std::string new_timer_uuid;
  bool discard_confirmed = false;
};

/// The timer shown is one of the data's timers.
bool shows_timer(const core::wellbeing::LoadedTimers& data, std::size_t selected);
/// Pause or resume is offered for the shown timer.
bool may_pause(const core::wellbeing::LoadedTimer& t);
bool may_resume(const core::wellbeing::LoadedTimer& t, std::int64_t now_ms);

/// The write of `choice` under data `generation`; none when the action is
/// not allowed or its input is out of range.
std::optional<core::wellbeing::WellbeingRequest> timer_action_request(const core::wellbeing::LoadedTimers& data,
                                                                      const TimerChoice& choice,
                                                                      const std::string& generation);

}  // namespace qim_app_shared::pages::wellbeing_catalogue

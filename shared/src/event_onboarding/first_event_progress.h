#pragma once
// How far an account is on its way to its first event. The progress lives
// in secure storage per account as the JSON string of its name; it only
// moves forward, and `Complete` is never left. Each account's value is
// remembered for the process after its first successful read or write.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::event_onboarding {

enum class FirstEventProgress : std::uint8_t { NotStarted = 0, AwaitingEvent = 1, Complete = 2 };

inline constexpr std::string_view kProgressKeyPrefix = "tavikcal.first_event.";
inline constexpr std::string_view kLogTarget = "qim_app_shared::event_onboarding";

/// The stored form: the JSON string of the name, or an object with the name
/// as its only key and a null value.
qim::Result<FirstEventProgress> parse_first_event_progress(std::string_view json);
std::string first_event_progress_json(FirstEventProgress progress);

/// The account's progress: the remembered value, else read from secure
/// storage (absent: `NotStarted`). A storage or format error is passed on
/// and nothing is remembered.
qim::Result<FirstEventProgress> first_event_progress_read(const std::string& account);
/// Remembers the account's value.
void first_event_progress_cache_put(const std::string& account, FirstEventProgress progress);
/// Forgets every remembered value (a fresh process).
void first_event_progress_cache_clear();

/// Stores `AwaitingEvent` or, with `complete`, `Complete` for the account,
/// never moving back from `Complete`, and wakes the UI. An empty account
/// does nothing.
void save_first_event_hint_progress(const std::string& account, bool complete);

/// A progress save was attempted since the host last looked: the peek and the take.
bool first_event_progress_saved();
bool take_first_event_progress_saved();

}  // namespace qim_app_shared::event_onboarding

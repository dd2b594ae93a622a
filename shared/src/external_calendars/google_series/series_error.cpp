/*
 * Wraps messages and plain errors into the two-kind `SeriesError` and unwraps them again where the
 * kind no longer matters.
 */
#include "external_calendars/google_series/series_error.h"

namespace qim_app_shared::external_calendars::google_series {

tl::unexpected<SeriesError> series_changed_error(std::string message) {
  return tl::unexpected<SeriesError>(SeriesChanged{std::move(message)});
}

tl::unexpected<SeriesError> error_from_string(std::string message) {
  return tl::unexpected<SeriesError>(qim::Error(std::move(message)));
}

tl::unexpected<SeriesError> series_error(qim::Error error) { return tl::unexpected<SeriesError>(std::move(error)); }

bool is_series_changed(const SeriesError& error) { return std::holds_alternative<SeriesChanged>(error); }

// The reference points into `error`, so it must not outlive it.
const std::string& error_text(const SeriesError& error) {
  if (const auto* changed = std::get_if<SeriesChanged>(&error)) return changed->message;
  return std::get<qim::Error>(error).message;
}

// A plain error is copied whole; from a `SeriesChanged` only the message survives, so ask
// `is_series_changed` before converting.
qim::Error plain_error(const SeriesError& error) {
  if (const auto* plain = std::get_if<qim::Error>(&error)) return *plain;
  return qim::Error(error_text(error));
}

}  // namespace qim_app_shared::external_calendars::google_series

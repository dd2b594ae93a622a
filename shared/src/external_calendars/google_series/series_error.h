#pragma once
// Errors of a series operation. One kind is told apart by its type, never by
// its text: `SeriesChanged`, a stop because someone else changed the series
// on Google meanwhile, whose newer version was left in place.

#include <string>
#include <variant>

#include <tl/expected.hpp>

#include "base/error.h"

namespace qim_app_shared::external_calendars::google_series {

struct SeriesChanged {
  std::string message;
  bool operator==(const SeriesChanged&) const = default;
};

using SeriesError = std::variant<qim::Error, SeriesChanged>;
template <class T>
using SeriesResult = tl::expected<T, SeriesError>;

tl::unexpected<SeriesError> series_changed_error(std::string message);
tl::unexpected<SeriesError> error_from_string(std::string message);
/// A plain error of another layer, unchanged.
tl::unexpected<SeriesError> series_error(qim::Error error);

bool is_series_changed(const SeriesError& error);
/// The sentence the user reads.
const std::string& error_text(const SeriesError& error);
/// The error as the rest of the client carries it (the kind is dropped).
qim::Error plain_error(const SeriesError& error);

}  // namespace qim_app_shared::external_calendars::google_series

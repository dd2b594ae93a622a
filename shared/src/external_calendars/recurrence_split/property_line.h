#pragma once
// One recurrence property line, "HEAD:VALUE", cut at its first colon; the
// name is the head up to its first ";".

#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::external_calendars::recurrence_split {

struct PropertyLine {
  std::string_view head;
  std::string_view name;
  /// The head's pieces after the name.
  std::string_view parameters;
  std::string_view value;
};

/// Fails with "Malformed recurrence property" for a line without ":".
qim::Result<PropertyLine> cut_property_line(std::string_view line);

/// `text` split at every `separator`; a trailing separator yields an empty
/// last piece.
std::vector<std::string_view> split_at(std::string_view text, char separator);

}  // namespace qim_app_shared::external_calendars::recurrence_split

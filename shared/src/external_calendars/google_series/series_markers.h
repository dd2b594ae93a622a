#pragma once
// What a split reads and writes on Google events: required members, the
// private properties that mark the events it wrote, and the version records
// with which it notices edits made by others.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace qim_app_shared::external_calendars::google_series {

inline constexpr const char* kSplitOperationProperty = "tavikSplitOperation";
inline constexpr const char* kSplitExceptionProperty = "tavikSplitException";

/// The member as a non-empty string, else "Google event has no " + name.
qim::Result<std::string> required_string_member(const nlohmann::json& value, std::string_view name);
/// A member, null when missing or when `value` is not an object.
nlohmann::json member_or_null(const nlohmann::json& value, std::string_view name);
/// The event's "status" is "cancelled".
bool is_cancelled(const nlohmann::json& event);
/// The string member `name` equals `want`.
bool string_member_is(const nlohmann::json& value, std::string_view name, std::string_view want);

/// "extendedProperties"."private"."tavikSplitOperation" when a string.
std::optional<std::string> split_operation_marker(const nlohmann::json& event);
/// "extendedProperties"."private"."tavikSplitException" when a string.
std::optional<std::string> split_exception_marker(const nlohmann::json& event);
/// The source's private and shared properties, the body's winning.
void merge_extended_properties(nlohmann::json& body, const nlohmann::json& source);
void set_private_property(nlohmann::json& body, std::string_view key, std::string_view value);

/// {"etag","id","originalStartTime","status"} of every event of the series,
/// sorted by id.
qim::Result<std::vector<nlohmann::json>> series_versions(const std::string& master_id,
                                                         const std::vector<nlohmann::json>& events);

}  // namespace qim_app_shared::external_calendars::google_series

/*
 * Looks up members of Google event JSON so that a missing member and one of the wrong type come
 * out alike, and writes the private properties that mark a split's events. The lookups rest on
 * member_or_null and private_string, while the two writers create the extendedProperties objects
 * when the body lacks them. series_versions uses the lookups to boil a list of events down to
 * small records that can be compared later.
 */
#include "external_calendars/google_series/series_markers.h"

#include <map>

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// Unlike required_string_member, an empty string counts as present here; absence and a wrong type
// at any level both give nullopt.
std::optional<std::string> private_string(const json& event, const char* key) {
  if (!event.is_object()) return std::nullopt;
  const auto ext = event.find("extendedProperties");
  if (ext == event.end() || !ext->is_object()) return std::nullopt;
  const auto priv = ext->find("private");
  if (priv == ext->end() || !priv->is_object()) return std::nullopt;
  const auto value = priv->find(key);
  if (value == priv->end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The master matches by its own id, an exception by the recurringEventId that points back to the
// master.
bool belongs_to(const json& event, const std::string& master_id) {
  return string_member_is(event, "id", master_id) || string_member_is(event, "recurringEventId", master_id);
}

}  // namespace

qim::Result<std::string> required_string_member(const json& value, std::string_view name) {
  if (value.is_object()) {
    const auto it = value.find(std::string(name));
    if (it != value.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      return it->get<std::string>();
  }
  return qim::fail("Google event has no " + std::string(name));
}

// Returns a copy, so changing the result leaves `value` as it was. A member that holds JSON null
// cannot be told from a missing one.
json member_or_null(const json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(std::string(name));
  return it == value.end() ? json(nullptr) : *it;
}

bool is_cancelled(const json& event) { return string_member_is(event, "status", "cancelled"); }

// A missing or non-string member matches nothing, not even an empty `want`.
bool string_member_is(const json& value, std::string_view name, std::string_view want) {
  const json member = member_or_null(value, name);
  return member.is_string() && member.get_ref<const std::string&>() == want;
}

std::optional<std::string> split_operation_marker(const json& event) {
  return private_string(event, kSplitOperationProperty);
}

std::optional<std::string> split_exception_marker(const json& event) {
  return private_string(event, kSplitExceptionProperty);
}

// Starts from the source's properties and lays the body's over them: source private {a:1, b:2}
// with body private {b:3} gives {a:1, b:3}. A kind the source lacks leaves the body's own
// properties of that kind untouched.
void merge_extended_properties(json& body, const json& source) {
  for (const char* kind : {"private", "shared"}) {
    const json from = member_or_null(member_or_null(source, "extendedProperties"), kind);
    if (!from.is_object()) continue;
    json merged = from;
    const json own = member_or_null(member_or_null(body, "extendedProperties"), kind);
    if (own.is_object())
      for (const auto& [name, value] : own.items()) merged[name] = value;
    // Replaced only when absent or not an object, so the "private" result of the first round
    // survives the "shared" round.
    if (!body.contains("extendedProperties") || !body["extendedProperties"].is_object())
      body["extendedProperties"] = json::object();
    body["extendedProperties"][kind] = std::move(merged);
  }
}

// The body must be an object or null; on another JSON type the subscript throws. Other private
// properties stay, and an existing value under `key` is overwritten.
void set_private_property(json& body, std::string_view key, std::string_view value) {
  if (!body.contains("extendedProperties") || !body["extendedProperties"].is_object())
    body["extendedProperties"] = json::object();
  auto& ext = body["extendedProperties"];
  if (!ext.contains("private") || !ext["private"].is_object()) ext["private"] = json::object();
  ext["private"][std::string(key)] = std::string(value);
}

qim::Result<std::vector<json>> series_versions(const std::string& master_id, const std::vector<json>& events) {
  std::map<std::string, json> filed;
  for (const auto& event : events) {
    if (!belongs_to(event, master_id)) continue;
    auto id = required_string_member(event, "id");
    if (!id) return tl::unexpected(id.error());
    // Cancelled events may lack an etag and are then recorded with null; a live event without one
    // fails the whole call.
    if (!is_cancelled(event)) {
      if (auto etag = required_string_member(event, "etag"); !etag) return tl::unexpected(etag.error());
    }
    json version = {{"etag", member_or_null(event, "etag")},
                    {"id", *id},
                    {"originalStartTime", member_or_null(event, "originalStartTime")},
                    {"status", member_or_null(event, "status")}};
    // emplace refuses an id already filed, so a duplicate is an error instead of silently hiding
    // one of the two versions.
    if (!filed.emplace(*id, std::move(version)).second) return qim::fail("Google repeated a series record");
  }
  if (!filed.contains(master_id)) return qim::fail("Google series master is missing");
  std::vector<json> out;
  // Walking the map yields the records in id order, whatever order the events arrived in.
  for (auto& [id, version] : filed) out.push_back(std::move(version));
  return out;
}

}  // namespace qim_app_shared::external_calendars::google_series

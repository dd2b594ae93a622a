/*
 * Reads a calendar's stored policy text into two switches and writes them back as JSON. Reading
 * parses the column, steps into "all_fields_policy" when present, then resolves a string through
 * the shortcut table or an object field by field. Other shapes give the default policy, so a
 * reader gets a usable value whatever the column holds.
 */
#include "core/calendar_management/text_policy.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"
#include "core/horlane/text.h"
#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::calendar_management {
namespace {

namespace calendar_column = qim_app_shared::core::horlane::calendar_column;

using nlohmann::json;

using horlane::ascii_lower;

struct Shortcut {
  std::string_view name;
  CalendarTextPolicy policy;
};
// Names must be lower case here, because the lookup lowers its input before comparing. Several
// names may share one policy.
constexpr std::array<Shortcut, 8> kShortcuts{{
    {"all_scripts_no_emoji", {true, false}},
    {"all_scripts_with_emoji", {true, true}},
    {"latin_no_emoji", {false, false}},
    {"latin_only_no_emoji", {false, false}},
    {"latin_plus_no_emoji", {false, false}},
    {"latin_with_emoji", {false, true}},
    {"latin_plus_emoji", {false, true}},
    {"latin_plus_with_emoji", {false, true}},
}};

// Fields are applied from weakest to strongest: the shortcut sets both switches, then the explicit
// fields override them. A shortcut "all_scripts_with_emoji" with "allow_emoji" false gives {true,
// true} and then {true, false}. Fields of an unexpected type are skipped.
CalendarTextPolicy policy_from_object(const json& value) {
  CalendarTextPolicy policy;
  if (value.empty()) return policy;
  if (auto s = value.find("shortcut"); s != value.end() && s->is_string()) {
    policy = text_policy_shortcut(s->get<std::string>()).value_or(CalendarTextPolicy{});
  }
  if (auto a = value.find("allow_all_scripts"); a != value.end() && a->is_boolean()) {
    policy.allow_all_scripts = a->get<bool>();
  }
  // Read after "allow_all_scripts" so that it wins when both are present: true followed by
  // "latin_only" ends as false.
  if (auto scripts = value.find("allowed_scripts"); scripts != value.end()) {
    if (scripts->is_array()) {
      // One "all" in any case is enough. Entries that are not strings are passed over, and an
      // empty array yields false.
      policy.allow_all_scripts = std::any_of(scripts->begin(), scripts->end(), [](const json& e) {
        return e.is_string() && ascii_lower(e.get<std::string>()) == "all";
      });
    } else if (scripts->is_string()) {
      const std::string text = scripts->get<std::string>();
      const std::string_view trimmed = qim::trim_unicode_space(text);
      // Blank text leaves the switch as it was; any other text than "all" means Latin only.
      if (!trimmed.empty()) policy.allow_all_scripts = ascii_lower(trimmed) == "all";
    }
  }
  if (auto e = value.find("allow_emoji"); e != value.end() && e->is_boolean()) policy.allow_emoji = e->get<bool>();
  return policy;
}

}  // namespace

std::optional<CalendarTextPolicy> text_policy_shortcut(std::string_view name) {
  const std::string_view trimmed = qim::trim_unicode_space(name);
  if (trimmed.empty()) return std::nullopt;
  const std::string lowered = ascii_lower(trimmed);
  for (const auto& s : kShortcuts) {
    if (s.name == lowered) return s.policy;
  }
  return std::nullopt;
}

CalendarTextPolicy parse_calendar_text_policy(const horlane::CalendarRow& row) {
  if (row.size() <= calendar_column::text_policy || qim::trim_unicode_space(row[calendar_column::text_policy]).empty()) return {};
  const json parsed = core::kd_sockets::parse_outside_json(row[calendar_column::text_policy]);
  if (parsed.is_discarded()) return {};
  // Points into `parsed` rather than copying, so `parsed` has to outlive every use of it.
  const json* value = &parsed;
  if (parsed.is_object()) {
    // Once this key exists its value alone counts, and fields beside it are ignored.
    if (auto nested = parsed.find("all_fields_policy"); nested != parsed.end()) value = &*nested;
  }
  if (value->is_string()) return text_policy_shortcut(value->get<std::string>()).value_or(CalendarTextPolicy{});
  if (value->is_object()) return policy_from_object(*value);
  return {};
}

CalendarTextPolicy parse_calendar_text_policy(const horlane::Calendar& calendar) {
  // Goes through the row form so that both overloads share one reader.
  return parse_calendar_text_policy(horlane::calendar_row(calendar));
}

std::string calendar_text_policy_json(const CalendarTextPolicy& policy) {
  // nlohmann's object keeps keys in byte order, so "allow_emoji" precedes "allowed_scripts".
  json inner = json::object();
  inner["allow_emoji"] = policy.allow_emoji;
  // Both switches are written out, never a shortcut, so reading back does not depend on the table.
  // {false, true} becomes
  // {"all_fields_policy":{"allow_emoji":true,"allowed_scripts":"latin_only"}}.
  inner["allowed_scripts"] = policy.allow_all_scripts ? "all" : "latin_only";
  json outer = json::object();
  outer["all_fields_policy"] = std::move(inner);
  return outer.dump();
}

}  // namespace qim_app_shared::core::calendar_management

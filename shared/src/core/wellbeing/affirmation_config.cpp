#include "core/wellbeing/affirmation_config.h"

#include <set>
#include <string_view>

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/reminder.h"
#include "core/wellbeing/request.h"
#include "core/wellbeing/text_rules.h"
#include "core/wellbeing/zone.h"

namespace qim_app_shared::core::wellbeing {
namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// 32 hex digits, bare or in the 8-4-4-4-12 groups, braced or as a URN;
// the nil UUID is no identifier.
bool is_any_uuid_form(std::string_view text) {
  if (text.size() == 45 && text.substr(0, 9) == "urn:uuid:") {
    text.remove_prefix(9);
  } else if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, 36);
  }
  const bool grouped = text.size() == 36;
  if (!grouped && text.size() != 32) return false;
  bool nil = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (grouped && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (text[i] != '-') return false;
      continue;
    }
    if (!is_hex(text[i])) return false;
    if (text[i] != '0') nil = false;
  }
  return !nil;
}

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

bool valid_weekdays(const std::vector<std::int64_t>& days) {
  const std::set<std::int64_t> distinct(days.begin(), days.end());
  if (distinct.size() != days.size()) return false;
  for (auto d : days) {
    if (d < 1 || d > 7) return false;
  }
  return true;
}

}  // namespace

namespace {

qim::Result<AffirmationText> read_affirmation_text(JsonReader& r) {
  AffirmationText t;
  const MemberRule m[] = {{"uuid", Absent::Fails, Null::Fails, into(t.uuid)},
                          {"text", Absent::Fails, Null::Fails, into(t.text)},
                          {"enabled", Absent::Fails, Null::Fails, into(t.enabled)}};
  if (!read_record(r, m)) return malformed();
  return t;
}

}  // namespace

qim::Result<std::vector<AffirmationText>> decode_affirmation_texts(JsonReader& r) {
  return read_nullable_list(r, read_affirmation_text);
}

qim::Result<AffirmationConfig> decode_affirmation_config(JsonReader& r) {
  AffirmationConfig c;
  const MemberRule m[] = {
      {"texts", Absent::Fails, Null::Default, into_one(c.texts, decode_affirmation_texts)},
      {"enabled", Absent::Fails, Null::Fails, into(c.enabled)},
      {"time_zone", Absent::Fails, Null::Fails, into(c.time_zone)},
      {"rotation", Absent::Fails, Null::Fails, into(c.rotation)},
      {"seed", Absent::Fails, Null::Fails, into(c.seed)},
      {"start_date", Absent::Fails, Null::Fails, into(c.start_date)},
      {"reminders", Absent::Fails, Null::Fails, into_list(c.reminders, read_reminder)},
      {"version", Absent::Fails, Null::Fails, into(c.version)},
  };
  if (!read_record(r, m)) return malformed();
  return c;
}

bool is_clock_time(std::string_view t) {
  if (t.size() != 5 || t[2] != ':') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u}) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return (t[0] - '0') * 10 + (t[1] - '0') < 24 && (t[3] - '0') * 10 + (t[4] - '0') < 60;
}

bool validate_affirmation_config(const AffirmationConfig& c) {
  if (c.texts.size() > kMaxAffirmationTexts || c.reminders.size() > kMaxAffirmationReminders) return true;
  if (!is_canonical_date(c.start_date)) return true;
  if (!find_policy_zone(c.time_zone)) return true;
  if (c.rotation != "shuffle" && c.rotation != "sequential") return true;
  if (has_nul(c.seed) || qim::utf8::char_count(c.seed) > kMaxAffirmationSeedChars) return true;
  std::set<std::string> seen;
  for (const auto& t : c.texts) {
    if (!is_any_uuid_form(t.uuid) || !seen.insert(t.uuid).second) return true;
    if (qim::trim_unicode_space(t.text).empty() || has_nul(t.text) ||
        qim::utf8::char_count(t.text) > kMaxAffirmationTextChars) {
      return true;
    }
  }
  for (const auto& r : c.reminders) {
    if (!is_any_uuid_form(r.uuid) || !seen.insert(r.uuid).second) return true;
    if (!is_clock_time(r.time) || !valid_weekdays(r.weekdays)) return true;
  }
  if (!c.enabled) return false;
  bool text_on = false;
  bool reminder_on = false;
  for (const auto& t : c.texts) text_on = text_on || t.enabled;
  for (const auto& r : c.reminders) reminder_on = reminder_on || r.enabled;
  return !(text_on && reminder_on);
}

std::string encode_affirmation_config(const AffirmationConfig& c) {
  JsonMap out;
  json_map_insert_bool(out, "enabled", c.enabled);
  out.emplace("reminders", json_array(c.reminders, write_reminder_json));
  json_map_insert_str(out, "rotation", c.rotation);
  json_map_insert_str(out, "seed", c.seed);
  json_map_insert_str(out, "start_date", c.start_date);
  out.emplace("texts", json_array(c.texts, [](const AffirmationText& t) {
                JsonMap m;
                json_map_insert_bool(m, "enabled", t.enabled);
                json_map_insert_str(m, "text", t.text);
                json_map_insert_str(m, "uuid", t.uuid);
                return json_map_text(m);
              }));
  json_map_insert_str(out, "time_zone", c.time_zone);
  json_map_insert_i64(out, "version", c.version);
  return json_map_text(out);
}

}  // namespace qim_app_shared::core::wellbeing

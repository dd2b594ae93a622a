#include "core/wellbeing/affirmation_selection.h"

#include <algorithm>

#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/text_rules.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Instants from year 1 to year 9999, the span a date can be written in.
constexpr std::int64_t kFirstInstantMs = -62'135'596'800'000;
constexpr std::int64_t kLastInstantMs = 253'402'300'799'999;

}  // namespace

tl::expected<AffirmationSelection, std::string> decode_affirmation_selection(const std::string& account,
                                                                           const AffirmationView& view,
                                                                           const Record& record) {
  const auto refused = tl::unexpected(std::string(kUnusableReplyCode));
  AffirmationSelection s;
  const MemberRule m[] = {
      {"text_uuid", Absent::Fails, Null::Fails, into(s.text_uuid)},
      {"text", Absent::Fails, Null::Fails, into(s.text)},
      {"date", Absent::Fails, Null::Fails, into(s.date)},
      {"reminder_uuid", Absent::Fails, Null::Fails, into(s.reminder_uuid)},
      {"at_ms", Absent::Fails, Null::Fails, into(s.at_ms)},
      {"config_version", Absent::Fails, Null::Fails, into(s.config_version)},
  };
  if (record.deleted || !record.parent_uuid.empty()) return refused;
  if (!read_whole_object(record.body, m)) return refused;
  const AffirmationConfig& config = view.config;
  if (s.date != record.date) return refused;
  if (record.uuid != derive_entry_uuid(account, "affirmation_selection", s.reminder_uuid, s.date)) return refused;
  if (!config.enabled || s.config_version != config.version) return refused;
  if (!is_canonical_date(s.date) || s.date < config.start_date) return refused;
  const bool text_ok = std::any_of(config.texts.begin(), config.texts.end(), [&](const AffirmationText& t) {
    return t.enabled && t.uuid == s.text_uuid && t.text == s.text;
  });
  const bool reminder_ok = std::any_of(config.reminders.begin(), config.reminders.end(),
                                       [&](const Reminder& r) { return r.enabled && r.uuid == s.reminder_uuid; });
  if (!text_ok || !reminder_ok || s.at_ms < kFirstInstantMs || s.at_ms > kLastInstantMs) return refused;
  return s;
}

}  // namespace qim_app_shared::core::wellbeing

#pragma once
// The form's repeat fields and the stored rule text: the rule a save sends
// (or the stored one kept unchanged), and the fields a stored rule fills in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

/// What the rule to save is built of: two forms alike in it give the same
/// rule, so a save builds it once and tells by these whether the form still
/// gives the rule it sent.
struct RepeatRuleInputs {
  /// The scope of the occurrence the form edits from; none without one.
  std::optional<EditScope> scope;
  /// That occurrence's series leaves dates out.
  bool excludes_dates = false;
  bool recurring_series = false;
  bool special_day = false;
  bool repeat_edited = false;
  std::string preserved_repeat_rule;
  Frequency frequency = 0;
  std::uint32_t repeat_interval = 0;
  std::optional<LocalDateTime> repeat_until;
  /// The zone the repeat end is read in.
  ZoneId until_zone = core::horlane::zone_ids::kUtcZone;

  bool operator==(const RepeatRuleInputs&) const = default;
};
RepeatRuleInputs repeat_rule_inputs(const EventDraft& draft);

/// The rule to save, possibly empty (no rule), or the user's error message.
qim::Result<std::string> build_repeat_rule(const RepeatRuleInputs& inputs);
qim::Result<std::string> build_repeat_rule(const EventDraft& draft);

/// Milliseconds since the epoch of a local date-time in a zone id, with the
/// user's message for an invalid or skipped time.
qim::Result<std::int64_t> until_local_to_utc_ms(const LocalDateTime& local, ZoneId zone);

/// Fills the form's repeat fields from a stored rule and resets its edit marks.
void read_repeat_rule(EventDraft& draft, std::string_view text);

/// The name of a zone id, "UTC" for an unknown one.
std::string zone_name_or_utc(ZoneId zone);

}  // namespace qim_app_shared::pages::event_editor

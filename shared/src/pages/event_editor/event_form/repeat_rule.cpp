/*
 * Turns the form's repeat fields into the rule text a save sends, and fills those fields from a
 * stored rule. A draft is first reduced to RepeatRuleInputs, and the rule is built from that
 * alone. read_repeat_rule clears repeat_edited; while it stays clear, a series or special day
 * sends its stored text back rather than one written from the fields.
 */
#include "pages/event_editor/event_form/repeat_rule.h"

#include "languages/ui_text.h"
#include "base/unicode_space.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "pages/event_editor/event_form/form_zone.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

std::string zone_name_or_utc(ZoneId zone) { return zi::zone_name(zone).value_or("UTC"); }

qim::Result<std::int64_t> until_local_to_utc_ms(const LocalDateTime& local, ZoneId zone) {
  auto ms = rr::until_local_to_utc_ms(local, zone_name_or_utc(zone));
  if (ms) return *ms;
  return qim::fail(languages::ui_text(ms.error() == rr::UntilError::Skipped ? texts::calendar_views::selected_date_time_does
                                                                     : texts::calendar_views::selected_date_time_is));
}

RepeatRuleInputs repeat_rule_inputs(const EventDraft& d) {
  RepeatRuleInputs in;
  if (d.occurrence) {
    in.scope = d.occurrence->edit_scope;
    in.excludes_dates = core::horlane::edit_context::is_nonempty_text_array(d.occurrence->recurrence.excluded_dates);
  }
  in.recurring_series = d.recurring_series;
  in.special_day = d.special_day;
  in.repeat_edited = d.repeat_edited;
  in.preserved_repeat_rule = d.preserved_repeat_rule;
  in.frequency = d.frequency;
  in.repeat_interval = d.repeat_interval;
  in.repeat_until = d.repeat_until;
  in.until_zone = form_time_zone(d);
  return in;
}

qim::Result<std::string> build_repeat_rule(const RepeatRuleInputs& in) {
  const bool scoped = in.scope.has_value();
  if (scoped && *in.scope == EditScope::This) return std::string();
  // Unedited text is returned with only its outer whitespace removed. Blank text falls through to
  // the fields, except in a scoped edit of a series with excluded dates, which sends no rule.
  if ((in.recurring_series || in.special_day) && !in.repeat_edited) {
    const std::string_view kept = qim::trim_unicode_space(in.preserved_repeat_rule);
    if (!kept.empty()) return std::string(kept);
    if (scoped && in.excludes_dates) return std::string();
  }
  // A recurring series may lose its rule only in a scoped edit where the repeat was changed;
  // otherwise the user gets an error.
  if (in.frequency == rr::kNever) {
    if (!in.recurring_series) return std::string();
    if (scoped && in.repeat_edited) return std::string();  // the series is being stopped
    return qim::fail(languages::ui_text(texts::calendar_views::recurring_series_must_keep));
  }
  std::optional<std::int64_t> until;
  if (in.repeat_until) {
    auto ms = until_local_to_utc_ms(*in.repeat_until, in.until_zone);
    if (!ms) return tl::unexpected(ms.error());
    until = *ms;
  }
  return rr::write_repeat_rule(in.frequency, in.repeat_interval, until);
}

qim::Result<std::string> build_repeat_rule(const EventDraft& d) { return build_repeat_rule(repeat_rule_inputs(d)); }

void read_repeat_rule(EventDraft& d, std::string_view text) {
  // The zone decides which local date and time the stored end becomes. A series uses its frame
  // zone if it has one, and other drafts use the event zone.
  const ZoneId until_zone = d.recurring_series && d.frame_zone != zi::kNoZone ? d.frame_zone : d.event_zone;
  const rr::ReadRule read = rr::read_repeat_rule_text(text, zone_name_or_utc(until_zone));
  d.preserved_repeat_rule = read.preserved;
  d.repeat_rule_editable = read.editable;
  d.repeat_edited = false;
  d.frequency = read.frequency;
  d.repeat_interval = read.interval;
  d.repeat_until = read.until;
}

}  // namespace qim_app_shared::pages::event_editor

/*
 * Divides the events read from a calendar file into those an import will carry and those it leaves
 * out. Events the target calendar already holds are set aside first, so the review sees only the
 * rest and its verdict fills accepted and excluded. The skipped list starts with the reader's own
 * entries and grows here. A failed review fails the whole plan.
 */
#include "calendar_ics/ics_plan.h"

#include "calendar_ics/ics_export_uid.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_ics {

using calendar_import::ImportSourceKind;

std::string skip_reason_text(IcsSkipReason reason) {
  switch (reason) {
    case IcsSkipReason::NoStart: return languages::ui_text(texts::program::the_event_has_no);
    case IcsSkipReason::UnknownZone: return languages::ui_text(texts::program::the_events_time_zone);
    case IcsSkipReason::UnsupportedRule: return languages::ui_text(texts::program::the_events_repeat_rule);
    case IcsSkipReason::Cancelled: return languages::ui_text(texts::program::the_event_was_cancelled);
    case IcsSkipReason::SeriesMissing: return languages::ui_text(texts::program::the_events_repeating_series);
    case IcsSkipReason::AlreadyImported: return languages::ui_text(texts::program::the_event_is_already);
    case IcsSkipReason::UnreadableEnd: return languages::ui_text(texts::program::the_events_end_or);
    case IcsSkipReason::UnreadableRepeat: return languages::ui_text(texts::program::the_events_repeating_dates);
    case IcsSkipReason::UnreadableLine: return languages::ui_text(texts::program::the_event_has_a);
  }
  // A value with no case above gives an empty text.
  return {};
}

qim::Result<IcsImportPlan> plan_ics_import(IcsContents contents, const IcsTargetHoldings& target) {
  IcsImportPlan plan;
  plan.skipped = std::move(contents.skipped);
  std::vector<ImportSourceEvent> fresh;
  for (auto& event : contents.events) {
    auto& r = event.record;
    // An occurrence of a series imported before stays with that series; an
    // exported event shares its UID with its moved occurrences.
    const auto exported = exported_event_id(r.source_uid);
    // An exception's id is its series' id plus the slot, so one added to the file since the
    // earlier import misses the first test and is caught by the second.
    const bool known = target.imported_ids.count(r.source_id) ||
                       (r.kind == ImportSourceKind::Exception && target.imported_ids.count(r.master_source_id)) ||
                       (exported && target.exported_ids.count(*exported));
    if (!known) {
      // Moving empties the record, so this path must not reach the code below, which still reads
      // its title and start.
      fresh.push_back(std::move(r));
      continue;
    }
    // A known series with three moved occurrences adds one skipped entry, not four.
    if (r.kind == ImportSourceKind::Exception) continue;  // its series is counted once
    plan.skipped.push_back(IcsSkippedEvent{r.title, calendar_import::source_time_label(r.start),
                                           IcsSkipReason::AlreadyImported, event.line});
  }
  auto review = calendar_import::review_import_records(std::move(fresh));
  if (!review) return tl::unexpected(review.error());
  plan.accepted = std::move(review->accepted);
  plan.excluded = std::move(review->excluded);
  return plan;
}

}  // namespace qim_app_shared::calendar_ics

/*
 * Turns the event form into one save request and starts it in the background. prepare_event_save
 * takes a single copy of the draft, builds the repeat rule once, and lets the builders produce a
 * create, an exception for one occurrence, a split of the series or a patch; a save of reminders
 * alone builds none of these. The builders only read the draft and the rule, and their errors
 * travel up as the text the user sees. The request is journaled before it is launched, and the
 * shared flags change only once the launch has succeeded. The result comes back later through
 * save_outcome_slot.
 */
#include "pages/event_editor/event_dialog/save_preparation.h"

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "core/horlane/client_state.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/rrule_text/frequency.h"
#include "core/kdCore/services_silence.h"
#include "core/kdSockets/uuid.h"
#include "pages/event_editor/event_form/form_zone.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "pages/event_editor/event_save/request_times.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace rr = core::horlane::rrule_text;
namespace rd = core::horlane::reminder_definitions;
namespace zi = core::horlane::zone_ids;

namespace {

/// The first and the exclusive last date of a special day.
qim::Result<std::pair<std::string, std::string>> special_dates(const EventDraft& d) {
  // The form's end is the last day included, while the request wants the day after it. A special
  // day from 24 to 26 December gives the 24th and the 27th; one on the 24th alone gives the 24th
  // and the 25th.
  auto first = special_day_date_text(d.start);
  if (!first) return tl::unexpected(first.error());
  auto after = next_day_start(d.end);
  if (!after) return qim::fail(languages::ui_text(texts::calendar_views::special_day_date_is));
  auto last = special_day_date_text(*after);
  if (!last) return tl::unexpected(last.error());
  return std::pair{*first, *last};
}

/// Local start and end texts of the form in `target`, the fields read in the
/// same zone as the instants `resolve_event_span` gives.
qim::Result<std::pair<std::string, std::string>> local_texts(const EventDraft& d, ZoneId target) {
  // The fields are read in the form's zone and written in `target`: 09:00 entered in Berlin in
  // winter becomes 08:00 when the target is UTC.
  const ZoneId source = form_time_zone(d);
  auto start = local_time_text_in_zone(d.start, source, target, d.all_day, false);
  if (!start) return tl::unexpected(start.error());
  auto end = local_time_text_in_zone(d.end, source, target, d.all_day, true);
  if (!end) return tl::unexpected(end.error());
  return std::pair{*start, *end};
}

/// The start and end a write of one occurrence (or of the following ones)
/// carries: a special day's dates, else the form's local times in `target`.
qim::Result<std::pair<std::string, std::string>> occurrence_times(const EventDraft& d, ZoneId target) {
  if (d.special_day) return special_dates(d);
  // The span is resolved only for its check and its instants are not used, so a form whose times
  // do not resolve fails here before any text is made.
  auto span = resolve_event_span(d);
  if (!span) return tl::unexpected(span.error());
  return local_texts(d, target);
}

// Both parts are needed: a frequency of never that the user did not set in this form must not end
// the series.
bool stops_series(const EventDraft& d) { return d.repeat_edited && d.frequency == rr::kNever; }

/// A write with what every write of the form carries: its calendar, title,
/// description, location, whether it lasts whole days, and availability. A
/// write of the whole event sends its texts trimmed and a special day as
/// lasting whole days; one of an occurrence sends what the form shows.
template <class Write>
Write write_with_contents(const EventDraft& d, bool whole_event) {
  // Fields not set here keep their defaults, and each builder fills in what its own kind of write
  // needs. The title goes through the same default in both cases, unlike the description and
  // location, which differ by `whole_event`.
  Write w;
  w.calendar_id = d.calendar_id;
  w.title = event_title_or_default(d.title);
  w.description = whole_event ? std::string(qim::trim_unicode_space(d.description)) : d.description;
  w.location = whole_event ? std::string(qim::trim_unicode_space(d.location)) : d.location;
  w.all_day = d.all_day || (whole_event && d.special_day);
  w.availability = d.free ? hl::Availability::Free : hl::Availability::Busy;
  return w;
}

// A text of nothing but spaces counts as no list; any other text is passed on untrimmed.
std::optional<std::string> optional_list(const std::string& text) {
  if (hl::is_blank(text)) return std::nullopt;
  return text;
}

}  // namespace

namespace {

// Any audience other than "personal" is judged by the group right, so an unknown value is treated
// as a group reminder.
bool may_save_reminder(const ReminderEditState& state, const ReminderDefinition& d, bool can_manage_group) {
  return d.audience == "personal" ? state.personal_editable : can_manage_group;
}

}  // namespace

// Together with collect_unchanged_reminders this splits the own list in two: each reminder lands
// in exactly one part and keeps its order. With two personal reminders and one for the group,
// editable personal ones and no group right, two come out here and one there. Both must use the
// same test, or a reminder could be lost or sent twice.
std::vector<ReminderDefinition> collect_saveable_reminders(const ReminderEditState& state, bool can_manage_group) {
  std::vector<ReminderDefinition> out;
  for (const auto& d : state.own_reminders) {
    if (may_save_reminder(state, d, can_manage_group)) out.push_back(d);
  }
  return out;
}

std::vector<ReminderDefinition> collect_unchanged_reminders(const ReminderEditState& state, bool can_manage_group) {
  std::vector<ReminderDefinition> out;
  for (const auto& d : state.own_reminders) {
    if (!may_save_reminder(state, d, can_manage_group)) out.push_back(d);
  }
  return out;
}

// `rule` holds an empty text for an event that does not repeat and an error when the form's rule
// could not be built. The span is checked first, so its error is the one reported when both are
// wrong.
qim::Result<CreateEventRequest> build_create_event_request(const EventDraft& d, const qim::Result<std::string>& rule) {
  auto c = write_with_contents<CreateEventRequest>(d, true);
  if (!d.special_day) {
    auto span = resolve_event_span(d);
    if (!span) return tl::unexpected(span.error());
    c.start_ms = span->first;
    c.end_ms = span->second;
  }
  if (!rule) return tl::unexpected(rule.error());
  c.repeat_rule = *rule;
  // A special day keeps its kind even when it repeats; the rule then travels in repeat_rule alone.
  // Only other events become "recurrence_master" through a rule that is not empty.
  c.kind = d.special_day ? "special_day" : (rule->empty() ? "default" : "recurrence_master");
  if (d.special_day) {
    auto dates = special_dates(d);
    if (!dates) return tl::unexpected(dates.error());
    std::tie(c.special_start, c.special_end) = *dates;
  } else if (!rule->empty()) {
    // A series sends its local times in addition to the instants set above. The texts and the zone
    // name must come from the same frame, or the series would repeat at another hour.
    const ZoneId frame = recurrence_frame_zone(d);
    auto texts = local_texts(d, frame);
    if (!texts) return tl::unexpected(texts.error());
    std::tie(c.local_start, c.local_end) = *texts;
    c.zone_name = zone_name_or_utc(frame);
  }
  return c;
}

// An empty optional is a success meaning that the form is not editing a single occurrence; an
// error means that it is, but cannot be sent.
qim::Result<std::optional<RecurrenceExceptionRequest>> build_recurrence_exception_request(const EventDraft& d) {
  if (!d.occurrence || d.occurrence->edit_scope != EditScope::This) return std::nullopt;
  const auto& o = *d.occurrence;
  auto e = write_with_contents<RecurrenceExceptionRequest>(d, false);
  e.series_id = o.series_id;
  e.occurrence_start = o.occurrence_start;
  e.exception_revision = o.exception_revision;
  // The times are written in the zone of the series, not in the one the form shows. An unknown or
  // empty zone name falls back to the event's zone.
  const ZoneId series_zone = zi::zone_id(std::string(qim::trim_unicode_space(o.recurrence.zone_name))).value_or(d.event_zone);
  auto times = occurrence_times(d, series_zone);
  if (!times) return tl::unexpected(times.error());
  // Only one pair is filled: dates for a special day, times for any other event. The other pair
  // keeps its defaults.
  std::tie(d.special_day ? e.special_start : e.start, d.special_day ? e.special_end : e.end) = *times;
  return e;
}

qim::Result<std::optional<SplitSeriesRequest>> build_split_series_request(const EventDraft& d,
                                                                          const qim::Result<std::string>& rule) {
  if (!d.occurrence || d.occurrence->edit_scope != EditScope::Following) return std::nullopt;
  const auto& o = *d.occurrence;
  auto s = write_with_contents<SplitSeriesRequest>(d, false);
  s.series_id = o.series_id;
  s.occurrence_start = o.occurrence_start;
  s.series_revision = o.series_revision;
  const ZoneId frame = recurrence_frame_zone(d);
  auto times = occurrence_times(d, frame);
  if (!times) return tl::unexpected(times.error());
  // Unlike the exception request, a split uses the same two fields for a special day's dates and
  // for local times; a special day then goes without a zone name.
  std::tie(s.start, s.end) = *times;
  if (!d.special_day) s.zone_name = zone_name_or_utc(frame);
  // An unedited repetition leaves repeat_rule unset, and a rule that failed to build does not
  // block the split in that case.
  if (d.repeat_edited) {
    if (!rule) return tl::unexpected(rule.error());
    s.repeat_rule = *rule;
  }
  const auto& dates = o.recurrence;
  // This must follow the assignment of s.start, as the lists are shifted from the occurrence's old
  // start to that new one. The extra dates below are copied as they are.
  auto explicit_dates = shift_explicit_recurrence_dates(d, o.occurrence_start, s.start, optional_list(dates.explicit_dates));
  if (!explicit_dates) return tl::unexpected(explicit_dates.error());
  auto excluded = shift_explicit_recurrence_dates(d, o.occurrence_start, s.start, optional_list(dates.excluded_dates));
  if (!excluded) return tl::unexpected(excluded.error());
  s.explicit_dates = *explicit_dates;
  s.excluded_dates = *excluded;
  s.extra_dates = dates.extra_dates;
  s.stops = stops_series(d);
  return s;
}

qim::Result<PatchEventRequest> build_patch_event_request(const EventDraft& d, const qim::Result<std::string>& rule) {
  if (!d.event_id) return qim::fail(languages::ui_text(texts::calendar_views::event_identifier_is_missing));
  std::pair<std::int64_t, std::int64_t> span{0, 0};
  if (!d.special_day) {
    auto checked = resolve_event_span(d);
    if (!checked) return tl::unexpected(checked.error());
    span = *checked;
  }
  if (!rule) return tl::unexpected(rule.error());
  // True for a stored single event that is now given a rule. It is then written like a series,
  // with local times and a zone instead of instants.
  const bool becoming = !d.special_day && !d.recurring_series && !rule->empty();
  const ZoneId frame = recurrence_frame_zone(d);
  auto p = write_with_contents<PatchEventRequest>(d, true);
  p.event_id = *d.event_id;
  p.carried_version = d.carried_text;
  // Instants are sent only for an event that is and stays single; a series or a new series sends
  // local texts below, and a special day sends dates.
  if (!d.recurring_series && !becoming && !d.special_day) {
    p.start_ms = span.first;
    p.end_ms = span.second;
  }
  p.repeat_rule = *rule;
  if (d.recurring_series || becoming) {
    auto texts = local_texts(d, frame);
    if (!texts) return tl::unexpected(texts.error());
    std::tie(p.local_start, p.local_end) = *texts;
  }
  if (d.special_day) {
    auto dates = special_dates(d);
    if (!dates) return tl::unexpected(dates.error());
    std::tie(p.special_start, p.special_end) = *dates;
  }
  // An existing series names its zone only when the user moved it to another one, while an event
  // becoming a series has to name it in any case.
  if ((d.recurring_series && d.frame_zone != d.original_frame_zone) || becoming) p.zone_name = zone_name_or_utc(frame);
  // Stop is tested first because a series being stopped would also meet the condition for Shift.
  // When neither applies, the mode keeps its default.
  if (stops_series(d) && d.occurrence && d.occurrence->edit_scope == EditScope::All) {
    p.mode = PatchMode::Stop;
  } else if (d.recurring_series || (d.special_day && d.occurrence)) {
    p.mode = PatchMode::Shift;
  }
  return p;
}

// Returns the text to show when the save is refused. An empty result means either that the save
// was started or that one was already running and this call did nothing; it does not mean that the
// event is saved.
std::optional<std::string> prepare_event_save(const EventDialogContext& context, bool from_dialog) {
  if (*context.save_in_flight) return std::nullopt;
  auto session = hl::snapshot_calendar_session();
  if (!session) return languages::ui_text(texts::event::horlane_is_not_ready);
  // The identity is stored in the shared draft and copied out in the same edit, so the form and
  // this save agree on it. Everything below uses the copy, which later typing does not change.
  const EventDraft draft = context.draft->edit([](EventDraft& d) {
    // Every later save of this form carries the same identity.
    if (d.client_event_uuid.empty()) d.client_event_uuid = core::kd_sockets::uuid_v7();
    return d;
  });
  const ReminderEditState& reminders = *context.reminders;
  if (reminders.account_identity != session->user_uuid) return languages::ui_text(texts::event::the_signed_in_account);
  // Reminders the services could not hand over while they do not answer
  // stay as they are: an edit that leaves them alone may still be saved.
  const bool reminders_unreachable = reminders.load_error && !reminders.changed &&
                                     core::kd_core::shows_offline(core::kd_core::client_state_lock().session());
  if (!reminders.loaded && !reminders_unreachable) return languages::ui_text(texts::event::wait_for_reminders_to);

  EventSaveRequest request;
  request.session = *session;
  request.draft = draft;
  request.can_manage_group = can_manage_group_reminders(context);
  request.reminders = collect_saveable_reminders(reminders, request.can_manage_group);
  request.unchanged_reminders = collect_unchanged_reminders(reminders, request.can_manage_group);
  request.save_reminders = reminders.changed;
  // Built once for the whole save: every request takes it from here, and
  // the outcome tells by what it was built of whether the form still gives it.
  request.repeat_inputs = repeat_rule_inputs(draft);
  // A failed rule does not end the save here, since not every write needs one: an exception never
  // reads it, and a split only when the repetition was edited.
  const qim::Result<std::string> rule = build_repeat_rule(request.repeat_inputs);
  if (rule) request.repeat_rule = *rule;
  const bool stored_exception = draft.occurrence && draft.occurrence->edit_scope == EditScope::This &&
                                !draft.occurrence->exception_revision.empty();
  // Outside the dialog, a stored event gets only its reminders written. A single occurrence
  // qualifies once it has an exception of its own; until then, and for the following occurrences,
  // an event write is built as well.
  if (!from_dialog && draft.event_id && reminders.event &&
      (!draft.occurrence || draft.occurrence->edit_scope == EditScope::All || stored_exception)) {
    request.reminders_only = reminders.event;
  }
  // Only the reminders this user may save are checked, so one that cannot be changed here does not
  // block the save through this check.
  if (reminders.changed) {
    if (auto valid = rd::validate_reminder_list(request.reminders, draft.special_day,
                                                languages::ui_text(texts::event::this_event_can_have));
        !valid)
      return valid.error().message;
  }
  if (!draft.event_id) {
    auto create = build_create_event_request(draft, rule);
    if (!create) return create.error().message;
    request.create = std::move(*create);
  } else if (!request.reminders_only) {
    auto exception = build_recurrence_exception_request(draft);
    if (!exception) return exception.error().message;
    auto split = build_split_series_request(draft, rule);
    if (!split) return split.error().message;
    request.exception = std::move(*exception);
    request.split = std::move(*split);
    // Neither builder applied, so the form edits the whole series or an event without occurrences.
    if (!request.exception && !request.split) {
      auto patch = build_patch_event_request(draft, rule);
      if (!patch) return patch.error().message;
      request.patch = std::move(*patch);
    }
  }
  // In the journal before Save returns: the change then survives the
  // process ending at any moment after it.
  request.journaled_request_id = journal_event_write(request);
  CalendarHandle store = context.editor.calendars;
  // The mutation goes along with the save, and apply_save_outcome ends it only after the store has
  // taken the result.
  request.mutation = store.begin_mutation();
  const std::optional<std::string> journaled = request.journaled_request_id;
  auto launched = launch_event_save_task(context.save_outcome_slot,
                                         languages::ui_text(texts::event::saving_event_and_reminders),
                                         event_save_of(request), std::move(request.mutation),
                                         request.repeat_inputs);
  // Returning before the flags below are set leaves the form free for another try.
  if (!launched) {
    // Nothing will send the change now: it must not be sent after a restart either.
    if (journaled) qim::ignore_result(hl::withdraw_unsent_mutation(session->user_uuid, *journaled));
    return launched.error().message;
  }
  *context.close_after_save = from_dialog;
  *context.save_in_flight = true;
  *context.rebuild_requested = true;
  return std::nullopt;
}

}  // namespace qim_app_shared::pages::event_editor

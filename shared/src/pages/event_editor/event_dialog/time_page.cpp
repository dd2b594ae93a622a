/*
 * Builds the time tab of the event dialog from a copy of the draft: the all-day switch, start and
 * end, availability, recurrence time zone and repeat rule. The rows only display that copy; when
 * the user changes one, its callback edits the live draft through the shared context, either with
 * change_form or, for the pickers, with draft->edit. Pickers also receive the context's
 * rebuild_requested flag. Which rows appear depends on the draft, and several early returns end
 * the page before the repeat rows.
 */
#include <algorithm>

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "pages/event_editor/event_form/date_field_label.h"
#include "languages/placeholders.h"
#include "pages/event_editor/event_dialog/event_dialog_pages.h"
#include "pages/event_editor/event_form/form_changes.h"
#include "pages/event_editor/event_form/form_zone.h"
#include "pages/event_editor/event_form/page_rows.h"
#include "pages/event_editor/event_form/picked_time.h"
#include "pages/event_editor/event_form/picker_content.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "texts/text_ids.h"
#include "vantrel_theme/theme.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

namespace {

// Frequency codes offered, in order, with their labels.
struct FrequencyOption {
  Frequency code;
  languages::TextId label;
};
// The array order is the order of the chooser. Seconds are not offered, although kIntervalUnits
// has a unit for them at index 1.
constexpr FrequencyOption kFrequencyOptions[] = {
    {rr::kNever, texts::event::does_not_repeat}, {rr::kMinutely, texts::event::minutes},
    {rr::kHourly, texts::event::hours},          {rr::kDaily, texts::event::days},
    {rr::kWeekly, texts::event::weeks},          {rr::kMonthly, texts::event::months},
    {rr::kYearly, texts::event::years},
};
// The interval unit of each frequency code (none for code 0, never).
constexpr languages::TextId kIntervalUnits[] = {{},
                                                texts::event::seconds,
                                                texts::event::minutes,
                                                texts::event::hours,
                                                texts::event::days,
                                                texts::event::weeks,
                                                texts::event::months,
                                                texts::event::years};

// Converts the draft's signed fields to the unsigned ones the dialogs take; local_of is the way
// back.
ib::DateTimeParts parts_of(const LocalDateTime& t) {
  return {t.year, static_cast<std::uint32_t>(t.month), static_cast<std::uint32_t>(t.day),
          static_cast<std::uint32_t>(t.hour), static_cast<std::uint32_t>(t.minute)};
}

// Only the date and time are carried over. The linked switch's state in the result, all_day_linked
// and chosen, has to be read separately, as the repeat-until picker does.
LocalDateTime local_of(const ib::DateTimeResult& r) {
  return {r.year, static_cast<std::int32_t>(r.month), static_cast<std::int32_t>(r.day),
          static_cast<std::int32_t>(r.hour), static_cast<std::int32_t>(r.minute)};
}

// The picker's link to the event: its range in the calendar's colour, and on
// the start of an existing event the choice to move the end along.
PickerLink event_link(const EventDialogContext& context, const EventDraft& form, TimeRole role) {
  PickerLink link;
  const LinkRange range = picker_link(form);
  // The range sits in a shared cell, so every copy of this link refers to the same range.
  link.range = std::make_shared<qim::LockedCell<LinkRange>>(range);
  link.opened_end = range.end;
  link.role = role;
  // A calendar with no known colour falls back to the theme's accent, so the link gets a colour
  // either way.
  if (const auto colour = context.editor.calendars.calendar_colour(form.calendar_id)) {
    link.colour = {colour->r, colour->g, colour->b};
  } else {
    const auto& accent = qim::vantrel_theme::theme().accent;
    link.colour = {accent[0], accent[1], accent[2]};
  }
  // The choice starts as false. For the end field, or an event without an id, move_end is left
  // unset.
  if (role == TimeRole::Start && form.event_id) link.move_end = std::make_shared<qim::LockedCell<bool>>(false);
  return link;
}

// Opens the picker for one end of the event and writes the picked value to the draft. fixed_times
// marks an all-day event and date_only a special day; build_time_page never passes both as true.
void open_time_picker(const EventDialogContext& context, TimeRole role, bool fixed_times, bool date_only,
                      const std::string& title) {
  // This snapshot only seeds the dialog. The callback edits the live draft instead, which may have
  // changed by the time a value is picked.
  const EventDraft form = context.draft->copy();
  PickerCompanion companion{!fixed_times, event_link(context, form, role)};
  // The link is copied into the callback before companion is moved into the dialog below. Both
  // copies share the range and move_end cells, so the callback can work out the end from the same
  // state the dialog was given.
  auto done = std::make_shared<ib::CallbackCell<const ib::DateTimeResult&>>(
      [context, role, fixed_times, date_only, link = *companion.link](const ib::DateTimeResult& r) {
        LocalDateTime picked = local_of(r);
        // A date-only field holds a day: its time is always 00:00.
        if (date_only) picked.hour = picked.minute = 0;
        const auto end_date = picker_reported_end(link, picked);
        context.draft->edit([&](EventDraft& d) { apply_picked_event_time(d, picked, end_date, role, fixed_times); });
      });
  // A day marker has no time of day: its fields pick in the date dialog.
  const auto open = date_only ? ib::open_input_dialog : ib::open_date_time_dialog;
  open(context.overlay, title, parts_of(picker_initial(form, role, fixed_times)), context.rebuild_requested,
       std::nullopt, std::move(companion), {}, std::move(done));
}

void open_repeat_until_picker(const EventDialogContext& context) {
  const EventDraft form = context.draft->copy();
  auto done = std::make_shared<ib::CallbackCell<const ib::DateTimeResult&>>([context](const ib::DateTimeResult& r) {
    // Choice 1 of the linked switch means no end date, matching the initial value of 1 passed
    // below when the draft has no repeat_until.
    const bool forever = r.all_day_linked && r.chosen == 1;
    context.draft->edit([&](EventDraft& d) { return repeat_until_picked(d, local_of(r), forever); });
  });
  // "Forever" has no date to pick: the switch hides the calendar while on.
  ib::AllDayChoice forever{ib::AllDayLink{languages::ui_text(texts::event::forever), 1, 0, 0, true},
                           static_cast<std::uint8_t>(form.repeat_until ? 0 : 1)};
  // A draft without an end date opens the picker at the event's own end.
  ib::open_date_time_dialog(context.overlay, languages::ui_text(texts::event::repeat_until),
                            parts_of(form.repeat_until.value_or(form.end)), context.rebuild_requested, forever, {}, {},
                            std::move(done));
}

}  // namespace

// The form reference is only good during this call, because the caller passes a local copy.
// Callbacks outlive it, so they must capture context or plain values and never form.
void build_time_page(VantrelController& c, WidgetId page, const EventDraft& form, const EventDialogContext& context) {
  const float h = control_height();
  // A special day shows the switch as on even when all_day itself is false.
  mount_row(c, page,
            toggle_field(
                languages::ui_text(texts::event::all_day), form.all_day || form.special_day, !form.special_day,
                [context](bool on) { change_form(context, [on](EventDraft& d) { return all_day_changed(d, on); }); }),
            h);
  if (form.special_day) dialog_text_row(c, page, languages::ui_text(texts::event::special_days_use_timezone));

  // At most one of these flags is true: a special day gives date_only, an all-day event that is
  // not a special day gives fixed, and a timed event gives neither.
  const bool date_only = form.special_day;
  const bool fixed = form.all_day && !form.special_day;
  for (const TimeRole role : {TimeRole::Start, TimeRole::End}) {
    const std::string label = languages::ui_text(role == TimeRole::Start ? texts::event::starts : texts::event::ends);
    const LocalDateTime& value = role == TimeRole::Start ? form.start : form.end;
    mount_row(c, page,
              tap_field(label, format_date_time_label(value, date_only), true,
                        [context, role, fixed, date_only, label] { open_time_picker(context, role, fixed, date_only, label); }),
              h);
  }
  mount_row(
      c, page,
      select_field(languages::ui_text(texts::event::availability),
                   {{languages::ui_text(texts::event::busy), std::string(kBusyOption)},
                    {languages::ui_text(texts::event::free), std::string(kFreeOption)}},
                   std::string(form.free ? kFreeOption : kBusyOption), context.overlay,
                   [context](const std::string& v) {
                     change_form(context, [&](EventDraft& d) { return availability_changed(d, v); });
                   }),
      h);

  if (has_recurrence_frame(form)) {
    const std::string frame_name = zone_name_or_utc(recurrence_frame_zone(form));
    // The note depends on what an edit will reach. The Following scope is tested first, so an
    // occurrence edited with that scope gets its own note even when recurring_series is also set.
    languages::TextId note = texts::additional::repeating_events_use_these;
    if (form.occurrence && form.occurrence->edit_scope == EditScope::Following) {
      note = texts::additional::times_apply_to_following_events;
    } else if (form.recurring_series) {
      note = texts::additional::times_apply_to_whole_series;
    }
    dialog_text_row(c, page, languages::fill_named_placeholder(languages::ui_text(note), "{frame_time_zone}", frame_name));
    std::vector<ib::InputOption> zones;
    // The zone name serves as both label and value, so the callback receives the name itself.
    for (const auto& name : zi::chooser_zone_names()) zones.push_back({name, name});
    auto chooser = select_field(languages::ui_text(texts::event::recurrence_frame), std::move(zones), frame_name,
                                context.overlay, [context](const std::string& v) {
                                  change_form(context, [&](EventDraft& d) { return frame_zone_changed(d, v); });
                                });
    chooser->use_list_dialog = true;
    chooser->searchable = true;
    mount_row(c, page, std::move(chooser), h);
  }

  // An occurrence edited alone carries no rule of its own.
  if (form.occurrence && form.occurrence->edit_scope == EditScope::This) return;
  // A rule that cannot be edited here is shown as text, and the page ends without frequency,
  // interval or until rows. A preserved rule made only of whitespace trims to empty and gets no
  // row.
  if (!form.repeat_rule_editable) {
    dialog_text_row(c, page, languages::ui_text(texts::event::this_series_uses_a));
    const std::string_view rule = qim::trim_unicode_space(form.preserved_repeat_rule);
    if (!rule.empty()) dialog_text_row(c, page, "RRULE: " + std::string(rule));
    return;
  }
  std::vector<ib::InputOption> frequencies;
  for (const auto& option : kFrequencyOptions) {
    // A special day has no time of day, so it is offered only never, days, weeks, months and
    // years.
    if (form.special_day && (option.code == rr::kMinutely || option.code == rr::kHourly)) continue;
    frequencies.push_back({languages::ui_text(option.label), std::string(rr::frequency_word(option.code))});
  }
  // Options are keyed by frequency word, so the selected value must be one of those words. A code
  // above kYearly is capped and selects the yearly word.
  mount_row(
      c, page,
      select_field(languages::ui_text(texts::event::repeat_frequency), std::move(frequencies),
                   std::string(rr::frequency_word(std::min<Frequency>(form.frequency, rr::kYearly))), context.overlay,
                   [context](const std::string& v) {
                     change_form(context, [&](EventDraft& d) { return frequency_changed(d, v); });
                   }),
      h);
  // A draft that does not repeat needs no interval or until row. The upper check also protects the
  // kIntervalUnits lookup below, whose last entry, index 7, is years.
  if (form.frequency == rr::kNever || form.frequency > rr::kYearly) return;
  const auto minimum = static_cast<std::int32_t>(rr::minimum_interval(form.frequency));
  // Brings the stored interval into the field's upper range without changing the draft: 0 is shown
  // as 1, and 5000 as 999.
  const auto shown = static_cast<std::int32_t>(std::clamp<std::uint32_t>(std::max(form.repeat_interval, 1u), 1, 999));
  mount_row(
      c, page,
      number_field(
          languages::ui_text(texts::event::repeat_interval), minimum, 999, shown, languages::ui_text(kIntervalUnits[form.frequency]),
          [context](std::int32_t n) { change_form(context, [n](EventDraft& d) { return interval_changed(d, n); }); }),
      h);
  auto until = tap_field(languages::ui_text(texts::event::repeat_until),
                         format_date_time_label(form.repeat_until.value_or(form.end), false), true,
                         [context] { open_repeat_until_picker(context); });
  // Without an end date the field was built with the event's end as its text. That text is cleared
  // so that the "forever" placeholder stands in its place.
  if (!form.repeat_until) {
    until->placeholder = languages::ui_text(texts::event::forever);
    until->binding.text->replace("");
  }
  mount_row(c, page, std::move(until), h);
}

}  // namespace qim_app_shared::pages::event_editor

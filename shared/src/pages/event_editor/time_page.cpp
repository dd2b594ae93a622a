/*
 * Builds the time page of the event dialog and opens its pickers. The page is laid out from one
 * copy of the form, and which rows appear depends on whether the event is a special day, repeats,
 * or is an occurrence edited alone. Rows do not touch that copy: their callbacks change the shared
 * draft, through change_form or, for the pickers, through the draft's own edit. They hold the
 * context by value because they run after the page is built.
 */
#include <algorithm>

#include "base/unicode_space.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "pages/event_editor/date_field_label.h"
#include "pages/event_editor/editor_text.h"
#include "pages/event_editor/event_dialog_pages.h"
#include "pages/event_editor/form_changes.h"
#include "pages/event_editor/page_rows.h"
#include "pages/event_editor/picked_time.h"
#include "pages/event_editor/picker_content.h"
#include "pages/event_editor/repeat_rule.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelInputButton/date_time_dialog.h"

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

namespace {

// Frequency codes offered, in order, with their labels (section 8).
struct FrequencyOption {
  // The same code also indexes kIntervalUnits below, so the order of that table is tied to the
  // codes and not to this list.
  Frequency code;
  std::uint32_t label;
};
constexpr FrequencyOption kFrequencyOptions[] = {
    {rr::kNever, 54}, {rr::kMinutely, 56}, {rr::kHourly, 57}, {rr::kDaily, 58},
    {rr::kWeekly, 59}, {rr::kMonthly, 60}, {rr::kYearly, 61},
};
// The interval unit of each frequency code (section 8).
constexpr std::uint32_t kIntervalUnits[] = {0, 55, 56, 57, 58, 59, 60, 61};

ib::DateTimeParts parts_of(const LocalDateTime& t) {
  return {t.year, static_cast<std::uint32_t>(t.month), static_cast<std::uint32_t>(t.day),
          static_cast<std::uint32_t>(t.hour), static_cast<std::uint32_t>(t.minute)};
}

// Takes the date and time alone; whoever needs the "Forever" switch reads it from the result
// itself.
LocalDateTime local_of(const ib::DateTimeResult& r) {
  return {r.year, static_cast<std::int32_t>(r.month), static_cast<std::int32_t>(r.day),
          static_cast<std::int32_t>(r.hour), static_cast<std::int32_t>(r.minute)};
}

// The picker's link to the event: its range in the calendar's colour, and on
// the start of an existing event the choice to move the end along.
PickerLink event_link(const EventDialogContext& context, const EventDraft& form, TimeRole role) {
  PickerLink link;
  const LinkRange range = picker_link(form);
  // The range lives in a shared cell, so copies of the link see what the picker does to it.
  // opened_end keeps the end as it was at opening.
  link.range = std::make_shared<qim::LockedCell<LinkRange>>(range);
  link.opened_end = range.end;
  link.role = role;
  // A calendar without a colour of its own uses the theme's accent.
  if (const auto colour = context.editor.calendars.calendar_colour(form.calendar_id)) {
    link.colour = {colour->r, colour->g, colour->b};
  } else {
    const auto& accent = qim::vantrel_theme::theme().accent;
    link.colour = {accent[0], accent[1], accent[2]};
  }
  // Without this cell there is no choice to move the end: on the end field, and for an event that
  // has no id yet. It starts switched off.
  if (role == TimeRole::Start && form.event_id) link.move_end = std::make_shared<qim::LockedCell<bool>>(false);
  return link;
}

void open_time_picker(const EventDialogContext& context, TimeRole role, bool fixed_times, bool date_only,
                      const std::string& title) {
  const EventDraft form = context.draft->copy();
  PickerCompanion companion{!fixed_times, event_link(context, form, role)};
  // The link is copied into the callback before companion is moved into the dialog. Both copies
  // share the cells, so the callback reads the range as the picker left it.
  auto done = std::make_shared<ib::CallbackCell<const ib::DateTimeResult&>>(
      [context, role, fixed_times, date_only, link = *companion.link](const ib::DateTimeResult& r) {
        LocalDateTime picked = local_of(r);
        // A date-only field holds a day: its time is always 00:00.
        if (date_only) picked.hour = picked.minute = 0;
        const auto end_date = picker_reported_end(link, picked);
        // Applied to the draft as it is now, not to the copy taken at opening, so changes made in
        // between are kept.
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
    // Both tests are needed: the result must come with the switch linked and with choice 1, the
    // value given to "Forever" below.
    const bool forever = r.all_day_linked && r.chosen == 1;
    context.draft->edit([&](EventDraft& d) { return repeat_until_picked(d, local_of(r), forever); });
  });
  // "Forever" has no date to pick: the switch hides the calendar while on.
  ib::AllDayChoice forever{ib::AllDayLink{editor_text(8, 65), 1, 0, 0, true},
                           static_cast<std::uint8_t>(form.repeat_until ? 0 : 1)};
  // Without an end date the picker opens on the event's end with the switch on, so turning it off
  // leaves a usable date.
  ib::open_date_time_dialog(context.overlay, editor_text(8, 64), parts_of(form.repeat_until.value_or(form.end)),
                            context.rebuild_requested, forever, {}, {}, std::move(done));
}

}  // namespace

void build_time_page(VantrelController& c, WidgetId page, const EventDraft& form, const EventDialogContext& context) {
  const float h = control_height();
  // A special day shows the switch on but locked, since it has no time of day to go back to.
  mount_row(c, page,
            toggle_field(editor_text(8, 17), form.all_day || form.special_day, !form.special_day,
                         [context](bool on) { change_form(context, [on](EventDraft& d) { return all_day_changed(d, on); }); }),
            h);
  if (form.special_day) dialog_text_row(c, page, editor_text(8, 113));

  // The two are never both true: a special day picks a bare date, while an all-day event keeps the
  // date and time dialog with its times fixed.
  const bool date_only = form.special_day;
  const bool fixed = form.all_day && !form.special_day;
  for (const TimeRole role : {TimeRole::Start, TimeRole::End}) {
    const std::string label = editor_text(8, role == TimeRole::Start ? 21 : 22);
    const LocalDateTime& value = role == TimeRole::Start ? form.start : form.end;
    mount_row(c, page,
              tap_field(label, format_date_time_label(value, date_only), true,
                        [context, role, fixed, date_only, label] { open_time_picker(context, role, fixed, date_only, label); }),
              h);
  }
  // The form keeps a bool, the choice uses the words of the service: free is "transparent", busy
  // is "opaque".
  mount_row(c, page,
            select_field(editor_text(8, 32), {{editor_text(8, 71), "opaque"}, {editor_text(8, 70), "transparent"}},
                         form.free ? "transparent" : "opaque", context.overlay,
                         [context](const std::string& v) {
                           change_form(context, [&](EventDraft& d) { return availability_changed(d, v); });
                         }),
            h);

  if (!form.special_day && (form.recurring_series || form.frequency != rr::kNever)) {
    // An event that has just been made repeating may have no frame zone yet; the event's own zone
    // is shown then.
    const ZoneId frame = form.frame_zone != zi::kNoZone ? form.frame_zone : form.event_zone;
    const std::string frame_name = zone_name_or_utc(frame);
    std::uint32_t note = 111;
    // Tested before recurring_series, so an edit of this and following occurrences gets its own
    // note even if the draft is also marked as a series.
    if (form.occurrence && form.occurrence->edit_scope == EditScope::Following) {
      note = 109;
    } else if (form.recurring_series) {
      note = 110;
    }
    dialog_text_row(c, page, replace_all(editor_text(20, note), "{frame_time_zone}", frame_name));
    std::vector<ib::InputOption> zones;
    for (const auto& name : zi::all_zone_names()) zones.push_back({name, name});
    auto chooser = select_field(editor_text(8, 110), std::move(zones), frame_name, context.overlay,
                                [context](const std::string& v) {
                                  change_form(context, [&](EventDraft& d) { return frame_zone_changed(d, v); });
                                });
    // The list holds every known zone name, too many for a plain dropdown.
    chooser->use_list_dialog = true;
    chooser->searchable = true;
    mount_row(c, page, std::move(chooser), h);
  }

  // An occurrence edited alone carries no rule of its own.
  if (form.occurrence && form.occurrence->edit_scope == EditScope::This) return;
  // A rule the form cannot express is shown as text and ends the page, so no field here can
  // overwrite it.
  if (!form.repeat_rule_editable) {
    dialog_text_row(c, page, editor_text(8, 127));
    const std::string_view rule = qim::trim_unicode_space(form.preserved_repeat_rule);
    if (!rule.empty()) dialog_text_row(c, page, "RRULE: " + std::string(rule));
    return;
  }
  std::vector<ib::InputOption> frequencies;
  for (const auto& option : kFrequencyOptions) {
    // A special day has no time of day, so it cannot repeat by minutes or hours.
    if (form.special_day && (option.code == rr::kMinutely || option.code == rr::kHourly)) continue;
    frequencies.push_back({editor_text(8, option.label), std::string(rr::frequency_word(option.code))});
  }
  // A code above yearly is shown as yearly, because the choice needs a word from its list. The
  // form keeps its code.
  mount_row(c, page,
            select_field(editor_text(8, 62), std::move(frequencies),
                         std::string(rr::frequency_word(std::min<Frequency>(form.frequency, rr::kYearly))),
                         context.overlay,
                         [context](const std::string& v) {
                           change_form(context, [&](EventDraft& d) { return frequency_changed(d, v); });
                         }),
            h);
  // No interval or end without a rule. Leaving on codes above yearly also keeps the lookup in
  // kIntervalUnits, whose last index is the yearly code, within the table.
  if (form.frequency == rr::kNever || form.frequency > rr::kYearly) return;
  const auto minimum = static_cast<std::int32_t>(rr::minimum_interval(form.frequency));
  // Limits what is shown, not what is stored: 0 appears as 1 and 1500 as 999 until the user
  // changes the field.
  const auto shown = static_cast<std::int32_t>(std::clamp<std::uint32_t>(std::max(form.repeat_interval, 1u), 1, 999));
  mount_row(c, page,
            number_field(editor_text(8, 63), minimum, 999, shown, editor_text(8, kIntervalUnits[form.frequency]),
                         [context](std::int32_t n) {
                           change_form(context, [n](EventDraft& d) { return interval_changed(d, n); });
                         }),
            h);
  auto until = tap_field(editor_text(8, 64), format_date_time_label(form.repeat_until.value_or(form.end), false), true,
                         [context] { open_repeat_until_picker(context); });
  // The field was filled with the event's end as a default; without a set date that text is
  // cleared, so the placeholder "Forever" shows instead.
  if (!form.repeat_until) {
    until->placeholder = editor_text(8, 65);
    until->binding.text->replace("");
  }
  mount_row(c, page, std::move(until), h);
}

}  // namespace qim_app_shared::pages::event_editor

/*
 * Builds the widgets of the event form on its three pages and connects them to the functions that
 * change the form. build_form copies the form once, clears the pages and fills them from that
 * copy. A field's callback then changes the live form under its lock and, through `changer`, sets
 * the rebuild flag when what is shown must change. Text inputs write to the form without setting
 * that flag. The date pickers work on a shared link to the event's span and hand their result back
 * through a done callback.
 */
#include <algorithm>
#include <cmath>

#include "core/horlane/rrule_text/local_date_time.h"
#include "pages/event_editor/event_form/date_field_label.h"
#include "languages/placeholders.h"
#include "pages/event_editor/event_form/page_rows.h"
#include "pages/event_editor/event_form/picker_content.h"
#include "languages/ui_text.h"
#include "shell/dialogs/external_event_editor/editor_times.h"
#include "shell/dialogs/external_event_editor/external_event_editor.h"
#include "shell/dialogs/external_event_editor/form_handlers.h"
#include "texts/text_ids.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace chr = std::chrono;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace dd = vw::vantrel_dropdown;
namespace ib = vw::vantrel_input_button;
namespace ti = vw::vantrel_text_input;
namespace ee = pages::event_editor;
using core::horlane::rrule_text::LocalDateTime;

namespace {

// Holds the same nine offsets that add_form_reminder can add, so an added reminder matches an
// option already in the list.
constexpr std::int32_t kReminderPresets[] = {0, 5, 10, 15, 30, 60, 120, 1440, 10080};
// Indexed by the numeric value of RepeatFrequency, so the order here must follow that enum. The
// texts must also be the ones choose_form_frequency compares with; a name it does not know is
// taken as no repeat.
constexpr const char* kFrequencyValues[] = {"NEVER", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};

// What every field closure shares.
struct Fields {
  // Closures copy these handles because they run after build_form has returned, when references to
  // its arguments may be gone.
  FormCell form;
  RebuildCell rebuild;
  OverlayHandle overlay;
  Date default_date;
  /// The calendar's colour, linear, for the event's span in the pickers.
  std::array<float, 3> colour{};
  bool existing = false;
};

// Runs `change` under the form lock; a true answer asks for a rebuild.
template <class F>
auto changer(const Fields& f, F change) {
  // The flag is set after the lock is released, and nothing is rebuilt here: a rebuild removes the
  // widgets, including the one whose callback is still running.
  return [form = f.form, rebuild = f.rebuild, change](auto&&... args) {
    const bool again = form->with([&](ExternalEventForm& d) { return change(d, args...); });
    if (again) *rebuild = true;
  };
}

// The calendar's colour as sRGB bytes, red lowest and alpha highest.
std::uint32_t calendar_colour(const ExternalCalendar& calendar) {
  std::array<std::uint8_t, 3> rgb{173, 196, 221};
  // The values above stay when the calendar's colour text does not parse. As an example, #336699
  // gives 0xFF996633, with red 0x33 in the lowest byte.
  if (auto parsed = qim::vantrel_colour::parse_hex_colour(calendar.color_hex)) rgb = *parsed;
  return std::uint32_t{rgb[0]} | std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[2]} << 16 | 0xFF000000u;
}

const char* calendar_icon_name(const ExternalCalendar& calendar) {
  return calendar.source == external_calendars::ExternalCalendarSource::Device ? "devicecalendarpromo"
                                                                               : "googlecalendar";
}

LocalDateTime to_local(const Date& day, int hour, int minute) {
  return {int(day.year()), int(unsigned(day.month())), int(unsigned(day.day())), hour, minute};
}

// A field text as the picker and the label read it; the default date at
// 09:00 when it does not read.
LocalDateTime field_value(const std::string& text, bool all_day, const Date& default_date) {
  // The text has to match the flag: with `all_day` set it is read as a bare date, otherwise as a
  // date with a time. The label and the picker both go through here, so the picker opens on the
  // value the label shows.
  if (all_day) {
    if (auto day = external_calendars::parse_date_text(text)) return to_local(*day, 0, 0);
  } else if (auto local = read_local_minute(text)) {
    return to_local(local->date, local->hour, local->minute);
  }
  return to_local(default_date, 9, 0);
}

// Writes the zero-padded form that parse_date_text and read_local_minute read back. The padding
// matters, since read_local_minute refuses "9:05" and apply_picked_date_time orders dates by
// comparing their text.
std::string picked_text(const ib::DateTimeResult& r, bool all_day) {
  char text[24];
  if (all_day) {
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", r.year, r.month, r.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u", r.year, r.month, r.day, r.hour, r.minute);
  }
  return text;
}

// The event's span from the start day to the end day, when both read; the
// start of a stored event may carry the end along ("Also move end date").
std::optional<ee::PickerLink> event_span(const Fields& f, bool is_start) {
  std::optional<Date> first, last;
  f.form->with([&](ExternalEventForm& d) {
    if (auto day = external_calendars::parse_date_text(text_word(d.start_text, 0))) first = *day;
    if (auto day = external_calendars::parse_date_text(text_word(d.end_text, 0))) last = *day;
  });
  if (!first || !last) return std::nullopt;
  ee::PickerLink link;
  // The range sits in a shared cell, so the copy of the link kept by the done callback sees a
  // change the picker makes to it.
  link.range = std::make_shared<qim::LockedCell<ee::LinkRange>>(ee::LinkRange{to_local(*first, 0, 0), to_local(*last, 0, 0)});
  link.opened_end = to_local(*last, 0, 0);
  link.colour = f.colour;
  link.role = is_start ? ee::TimeRole::Start : ee::TimeRole::End;
  // Left unset for the end and for a new event. For the start of a stored one it begins as false,
  // so the end stays where it is unless the move is switched on.
  if (is_start && f.existing) link.move_end = std::make_shared<qim::LockedCell<bool>>(false);
  return link;
}

void open_form_date_time_picker(const Fields& f, const std::string& title, const std::string& text, bool all_day,
                                bool is_start) {
  const LocalDateTime at = field_value(text, all_day, f.default_date);
  ee::PickerCompanion companion{.link = event_span(f, is_start)};
  // The callback copies the link here, before `companion` is moved into the dialog below; building
  // it after that move would capture a link whose cells are gone.
  auto done = std::make_shared<ib::CallbackCell<const ib::DateTimeResult&>>(
      [form = f.form, is_start, all_day, link = companion.link](const ib::DateTimeResult& r) {
        // The start's picker reports the day the end goes to: the picked day
        // when the end moves along, else the span's end as it stands.
        std::optional<Date> end_day;
        if (link && is_start) {
          const LocalDateTime picked{r.year, std::int32_t(r.month), std::int32_t(r.day), 0, 0};
          if (const auto end = ee::picker_reported_end(*link, picked)) {
            const Date day{chr::year(end->year), chr::month(unsigned(end->month)), chr::day(unsigned(end->day))};
            // An impossible date such as February 30 is dropped; apply_picked_date_time then gets
            // no day and moves the end only if it lies before the new start.
            if (day.ok()) end_day = day;
          }
        }
        form->with([&](ExternalEventForm& d) { apply_picked_date_time(d, is_start, picked_text(r, all_day), end_day); });
      });
  // An all-day field holds a date alone: it picks in the date dialog.
  const auto open = all_day ? ib::open_input_dialog : ib::open_date_time_dialog;
  open(f.overlay, title,
       {at.year, std::uint32_t(at.month), std::uint32_t(at.day), std::uint32_t(at.hour), std::uint32_t(at.minute)},
       f.rebuild, std::nullopt, std::move(companion), {}, std::move(done));
}

void repeat_until_tap(const Fields& f, const Date& until) {
  auto done = std::make_shared<ib::CallbackCell<const ib::DateTimeResult&>>([form = f.form](const ib::DateTimeResult& r) {
    const Date picked{chr::year(r.year), chr::month(r.month), chr::day(r.day)};
    // A date that does not exist leaves the earlier repeat end and its flag as they were.
    if (!picked.ok()) return;
    form->with([&](ExternalEventForm& d) {
      d.repeat_until = picked;
      d.repeat_edited = true;
    });
  });
  ib::open_input_dialog(f.overlay, languages::ui_text(texts::event::repeat_until),
                        {int(until.year()), unsigned(until.month()), unsigned(until.day()), 0, 0}, f.rebuild,
                        std::nullopt, {}, {}, std::move(done));
}

std::unique_ptr<ti::VantrelTextInput> text_input(const std::string& value, std::string hint, bool multi_line,
                                                 std::function<void(const std::string&)> on_change) {
  auto input = std::make_unique<ti::VantrelTextInput>(ti::VantrelTextInput().with_multi_line(multi_line));
  input->placeholder = std::move(hint);
  input->set_text(value);
  // Attached after set_text, so filling in the stored value cannot write back to the form.
  input->on_change = std::move(on_change);
  return input;
}

void date_time_field(VantrelController& c, WidgetId page, const Fields& f, const std::string& title,
                     const std::string& text, bool all_day, bool is_start) {
  const LocalDateTime value = field_value(text, all_day, f.default_date);
  // The closure keeps the text shown at this build as the picker's starting point, while
  // event_span reads the live form when the tap comes. A rebuild replaces the closure with one
  // that holds the new text.
  ee::mount_row(c, page,
                ee::tap_field(title, ee::format_date_time_label(value, all_day), true,
                              [f, title, text, all_day, is_start] {
                                open_form_date_time_picker(f, title, text, all_day, is_start);
                              }),
                ee::control_height());
}

void build_details(VantrelController& c, WidgetId page, const ExternalEventForm& form, const Fields& f,
                   const ExternalCalendar& calendar, const std::vector<ExternalCalendar>& choices, bool existing) {
  const float h = ee::control_height();
  if (existing) {
    auto field = ee::tap_field(languages::ui_text(texts::event::select_calendar), calendar.name, true, {});
    field->on_tap = {};
    field->leading_icon = ib::ButtonIcon{dd::dropdown_swatch_colour(calendar_colour(calendar)), 16.0f};
    if (qim::vantrel_icon::icon_catalog_find(calendar_icon_name(calendar))) {
      field->second_icon = ib::ButtonIcon{std::string(calendar_icon_name(calendar)), 16.0f};
    }
    ee::mount_row(c, page, std::move(field), h);
  } else {
    std::vector<dd::DropdownOption> options;
    std::int32_t selected = -1;
    for (const auto& choice : choices) {
      dd::DropdownOption option;
      option.value = choice.id;
      option.label = choice.name;
      option.leading_icon = qim::vantrel_icon::icon_catalog_find(calendar_icon_name(choice));
      option.colour = calendar_colour(choice);
      // The option is not yet in the list, so the current size is its index: with two options
      // added, the third gets 2. If an id occurs twice, the first one is selected; with no match
      // -1 stays.
      if (selected < 0 && choice.id == form.calendar_id) selected = std::int32_t(options.size());
      options.push_back(std::move(option));
    }
    auto dropdown =
        std::make_unique<dd::VantrelDropdown>(dd::VantrelDropdown().with_options(std::move(options)).with_overlay(f.overlay));
    dropdown->label = languages::ui_text(texts::event::select_calendar);
    *dropdown->selected = selected;
    dropdown->on_change = std::make_shared<dd::DropdownChange>();
    // The choices are copied into the closure, since the reference passed in need not live as long
    // as the dropdown.
    auto choose = changer(f, [choices](ExternalEventForm& d, const std::string& id) {
      return choose_form_calendar(d, choices, id);
    });
    dropdown->on_change->callback = [choose](const dd::DropdownSelection& chosen) { choose(chosen.option.value); };
    ee::mount_row(c, page, std::move(dropdown), h);
  }
  // Does not set the rebuild flag: a rebuild would remove the input while the user is typing in
  // it.
  auto writer = [form = f.form](void (*set)(ExternalEventForm&, std::string)) {
    return [form, set](const std::string& text) { form->with([&](ExternalEventForm& d) { set(d, text); }); };
  };
  ee::mount_row(c, page,
                text_input(form.title, languages::ui_text(texts::event::event_title), false, writer(&set_form_title)), h);
  ee::mount_row(
      c, page,
      text_input(form.location, languages::ui_text(texts::event::add_location), false, writer(&set_form_location)), h);
  ee::mount_row(c, page,
                text_input(form.description, languages::ui_text(texts::event::add_a_description), true,
                           writer(&set_form_description)),
                104.0f);
}

void build_repeat(VantrelController& c, WidgetId page, const ExternalEventForm& form, const Fields& f) {
  const float h = ee::control_height();
  // The rule cannot be changed from this form, so one inactive line stands for the repeat fields.
  if (!form.repeat_editable) {
    ee::mount_row(c, page, ee::tap_field("", languages::ui_text(texts::event::recurring_event), false, {}), h);
    return;
  }
  std::vector<ib::InputOption> frequencies = {{languages::ui_text(texts::event::does_not_repeat), "NEVER"},
                                              {languages::ui_text(texts::event::days), "DAILY"},
                                              {languages::ui_text(texts::event::weeks), "WEEKLY"},
                                              {languages::ui_text(texts::event::months), "MONTHLY"},
                                              {languages::ui_text(texts::event::years), "YEARLY"}};
  if (form.repeat_custom)
    frequencies.push_back(
        {languages::ui_text(texts::additional::keep_custom_repeating_schedule), "CUSTOM"});
  // A custom rule shows as "CUSTOM" until the user changes the repeat. Choosing "WEEKLY" sets
  // repeat_edited, so the next build shows the value from the table; std::min keeps the index
  // within its five entries.
  const std::string shown = form.repeat_custom && !form.repeat_edited
                                ? "CUSTOM"
                                : kFrequencyValues[std::min<std::size_t>(std::size_t(form.repeat_frequency), 4)];
  ee::mount_row(c, page,
                ee::select_field(
                    languages::ui_text(texts::event::repeat_frequency), std::move(frequencies), shown, f.overlay,
                    changer(f, [](ExternalEventForm& d, const std::string& v) { return choose_form_frequency(d, v); })),
                h);
  // Interval and end have no meaning without a frequency. Choosing "CUSTOM" also sets None, so the
  // stored rule is then shown without them.
  if (form.repeat_frequency == RepeatFrequency::None) return;
  ee::mount_row(
      c, page,
      ee::number_field(languages::ui_text(texts::event::repeat_interval), 1, 999, std::int32_t(form.repeat_interval), "",
                       changer(f, [](ExternalEventForm& d, std::int32_t n) { return set_form_repeat_interval(d, n); })),
      h);
  const Date default_date = f.default_date;
  ee::mount_row(c, page,
                ee::select_field(languages::ui_text(texts::event::repeat_until),
                                 {{languages::ui_text(texts::event::forever), "forever"},
                                  {languages::ui_text(texts::additional::on_date), "date"}},
                                 form.repeat_until ? "date" : "forever", f.overlay,
                                 changer(f,
                                         [default_date](ExternalEventForm& d, const std::string& v) {
                                           return choose_form_repeat_end(d, v, default_date);
                                         })),
                h);
  // choose_form_repeat_end fills in a date as soon as "date" is chosen, so this row appears at the
  // next build with a date to start from.
  if (form.repeat_until) {
    const Date until = *form.repeat_until;
    ee::mount_row(c, page,
                  ee::tap_field(languages::ui_text(texts::event::repeat_until),
                                ee::format_date_time_label(to_local(until, 0, 0), true), true,
                                [f, until] { repeat_until_tap(f, until); }),
                  h);
  }
}

void build_time(VantrelController& c, WidgetId page, const ExternalEventForm& form, const Fields& f,
                const ExternalCalendar& calendar) {
  const float h = ee::control_height();
  // Switching changes both date texts, so the rebuild is needed to give the two fields below new
  // labels and the picker that fits.
  ee::mount_row(c, page,
                ee::toggle_field(languages::ui_text(texts::event::all_day), form.all_day, true,
                                 changer(f, [](ExternalEventForm& d, bool on) { return toggle_form_all_day(d, on); })),
                h);
  date_time_field(c, page, f, languages::ui_text(texts::event::starts), form.start_text, form.all_day, true);
  date_time_field(c, page, f, languages::ui_text(texts::event::ends), form.end_text, form.all_day, false);
  ee::mount_row(
      c, page,
      ee::select_field(
          languages::ui_text(texts::event::availability),
          {{languages::ui_text(texts::event::busy), "busy"}, {languages::ui_text(texts::event::free), "free"}},
          form.free ? "free" : "busy", f.overlay,
          changer(f, [](ExternalEventForm& d, const std::string& v) { return choose_form_availability(d, v); })),
      h);
  if (calendar.source == external_calendars::ExternalCalendarSource::Google) build_repeat(c, page, form, f);
}

const char* reminder_choice_value(const ReminderChoice& choice) {
  // Follows the order of the alternatives in ReminderChoice, because index() selects the entry. An
  // alternative added or moved there needs the same change here, and the texts must stay those
  // choose_form_reminder_mode reads.
  constexpr const char* kValues[] = {"unchanged", "default", "none", "custom"};
  return kValues[choice.index()];
}

void build_reminders(VantrelController& c, WidgetId page, const ExternalEventForm& form, const Fields& f) {
  const float h = ee::control_height();
  ee::mount_row(
      c, page,
      ee::select_field(
          languages::ui_text(texts::event::reminders),
          {{languages::ui_text(texts::reminders::keep_existing_reminders), "unchanged"},
           {languages::ui_text(texts::event::calendar_default), "default"},
           {languages::ui_text(texts::event::no_reminders), "none"},
           {languages::ui_text(texts::event::event_reminders), "custom"}},
          reminder_choice_value(form.reminders), f.overlay,
          changer(f, [](ExternalEventForm& d, const std::string& v) { return choose_form_reminder_mode(d, v); })),
      h);
  const auto* custom = std::get_if<CustomReminders>(&form.reminders);
  if (!custom) return;
  vw::vantrel_flex::FlexLayout row_layout;
  row_layout.spacing = 8.0f;
  // The callbacks hold the row's position, not its minutes. Removing position 1 of {10, 30, 60}
  // moves 60 from position 2 to 1, so the rows must be rebuilt before positions are right again;
  // the handlers ignore a position past the end.
  for (std::size_t i = 0; i < custom->minutes.size(); ++i) {
    const std::int32_t minutes = custom->minutes[i];
    const WidgetId row = ee::mount_row(c, page, std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout), h);
    std::vector<ib::InputOption> options;
    for (std::int32_t preset : kReminderPresets) options.push_back({reminder_offset_label(preset), std::to_string(preset)});
    // A stored offset outside the presets gets its own option, otherwise the select would have
    // none for its current value: 45 adds "45 minutes before".
    if (std::find(std::begin(kReminderPresets), std::end(kReminderPresets), minutes) == std::end(kReminderPresets)) {
      options.push_back({reminder_offset_label(minutes), std::to_string(minutes)});
    }
    auto select = ee::select_field(
        languages::ui_text(texts::event::reminders) + " " + std::to_string(i + 1), std::move(options),
        std::to_string(minutes), f.overlay,
        changer(f, [i](ExternalEventForm& d, const std::string& v) { return choose_form_reminder_minutes(d, i, v); }));
    vc::LayoutProps grow;
    grow.flex = 1.0f;
    grow.min_height = grow.max_height = h;
    vc::controller_insert_child(c, row, {}, grow, std::move(select));
    auto remove = std::make_unique<vw::vantrel_button::VantrelButton>(
        vw::vantrel_button::VantrelButton::bordered(languages::ui_text(texts::event::remove)));
    auto removed = changer(f, [i](ExternalEventForm& d) { return remove_form_reminder(d, i); });
    remove->on_tap = [removed](const vw::Rect&) { removed(); };
    vc::LayoutProps fixed;
    fixed.min_width = fixed.max_width = 100.0f;
    fixed.min_height = fixed.max_height = h;
    vc::controller_insert_child(c, row, {}, fixed, std::move(remove));
  }
  // The same limit as in add_form_reminder, which ignores a sixth entry, so the button goes away
  // at five.
  if (custom->minutes.size() <= 4) {
    auto add = std::make_unique<vw::vantrel_button::VantrelButton>(
        vw::vantrel_button::VantrelButton::bordered(languages::ui_text(texts::event::add)));
    auto added = changer(f, [](ExternalEventForm& d) { return add_form_reminder(d); });
    add->on_tap = [added](const vw::Rect&) { added(); };
    ee::mount_row(c, page, std::move(add), h);
  }
}

}  // namespace

std::string reminder_offset_label(std::int32_t minutes) {
  auto counted = [](languages::TextId id, std::int32_t count) {
    return languages::fill_named_placeholder(languages::ui_text(id), "{count}", std::to_string(count));
  };
  // Zero must be caught first, as it is divisible by every unit below and would read as zero
  // weeks.
  if (minutes == 0) return languages::ui_text(texts::reminders::at_event_start);
  // Units are tried from the largest down, so the label uses the largest that divides evenly:
  // 20160 is 2 weeks, 2880 is 2 days, 120 is 2 hours, and 90 stays 90 minutes. Testing hours first
  // would turn one week into 168 hours.
  if (minutes % 10080 == 0)
    return minutes == 10080 ? languages::ui_text(texts::reminders::one_week_before)
                            : counted(texts::reminders::count_weeks_before, minutes / 10080);
  if (minutes % 1440 == 0)
    return minutes == 1440 ? languages::ui_text(texts::reminders::one_day_before)
                           : counted(texts::reminders::count_days_before, minutes / 1440);
  if (minutes % 60 == 0)
    return minutes == 60 ? languages::ui_text(texts::reminders::one_hour_before)
                         : counted(texts::reminders::count_hours_before, minutes / 60);
  return counted(texts::reminders::count_minutes_before, minutes);
}

void ExternalEventEditor::build_form(VantrelController& c, const std::array<WidgetId, 3>& pages,
                                     const ExternalCalendar& calendar,
                                     const std::vector<ExternalCalendar>& calendar_choices, const FormCell& form,
                                     const OverlayHandle& overlay, const RebuildCell& rebuild, const Date& default_date,
                                     bool existing) {
  // The pages are built from one copy, so they agree with each other, and no form lock is held
  // while widgets are created.
  const ExternalEventForm snapshot = form->snapshot();
  // The pages themselves stay; without the removal a second call would add another set of fields
  // to the first.
  for (WidgetId page : pages) {
    for (WidgetId child : vc::controller_children_of(c, page)) vc::controller_remove_subtree(c, child);
  }
  const std::uint32_t rgb = calendar_colour(calendar);
  std::array<float, 3> linear{};
  // Takes the bytes from the lowest up, so index 0 is red, 1 green and 2 blue; for #336699 the
  // first round reads 0x33, or 0.2, before the conversion to linear.
  for (int i = 0; i < 3; ++i) linear[i] = qim::vantrel_colour::srgb_to_linear(float((rgb >> (8 * i)) & 0xFFu) / 255.0f);
  // Initialised by position, so the order must follow the members of Fields.
  const Fields fields{form, rebuild, overlay, default_date, linear, existing};
  build_details(c, pages[0], snapshot, fields, calendar, calendar_choices, existing);
  build_time(c, pages[1], snapshot, fields, calendar);
  build_reminders(c, pages[2], snapshot, fields);
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor

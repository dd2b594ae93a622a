/*
 * Builds the body of the date and date-time dialogs and works out its sizes. A calendar, with a
 * time picker beside it in the date-time case, sits above optional rows for the checkbox, the
 * option switch and the note. The widgets' callbacks write to shared cells, and
 * picker_reported_end reads the linked ones back to give the end date. Sizing takes two passes:
 * picker_height_request makes a first request while the widgets are built, and arrange_picker then
 * fits the rows inside the returned hook, once the dialog has given its room.
 */
#include "pages/event_editor/event_form/picker_content.h"

#include <algorithm>
#include <cmath>

#include "languages/calendar_texts.h"
#include "languages/ui_text.h"
#include "pages/event_editor/event_form/page_rows.h"
#include "texts/text_ids.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::event_editor {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace cs = vw::vantrel_cal_select;
namespace dtp = vw::vantrel_date_time_picker;
namespace dlg = qim::vantrel_overlay::dialog;
using qim::vantrel_overlay::runtime::OverlayHandle;

namespace {

constexpr float kGap = 10.0f;
constexpr float kColumnGap = 8.0f;
constexpr float kRangeAlpha = 0.58f;

// Widths below about 155 give the lower bound of 130 and widths above about 324 the upper bound of
// 272; a width of 200 gives 168.
float calendar_height_for(float width) { return std::clamp(0.84f * width, 130.0f, 272.0f); }

std::optional<cs::Date> date_of(const LocalDateTime& t) {
  const cs::Date d{std::chrono::year(t.year), std::chrono::month(static_cast<unsigned>(t.month)),
                   std::chrono::day(static_cast<unsigned>(t.day))};
  // The signed values are tested as well as ok(), because a negative month or day has been
  // converted to unsigned and narrowed by then and could come out as a valid one.
  if (t.month < 1 || t.day < 1 || !d.ok()) return std::nullopt;
  return d;
}

// The time is set to 00:00, so a range rebuilt from calendar dates carries no time of day.
LocalDateTime local_of(const cs::Date& d) {
  return {static_cast<int>(d.year()), static_cast<std::int32_t>(static_cast<unsigned>(d.month())),
          static_cast<std::int32_t>(static_cast<unsigned>(d.day())), 0, 0};
}

LocalDateTime local_of(const ib::DateTimeParts& p) {
  return {p.year, static_cast<std::int32_t>(p.month), static_cast<std::int32_t>(p.day),
          static_cast<std::int32_t>(p.hour), static_cast<std::int32_t>(p.minute)};
}

// The linked range as the selector draws it: the start alone when the end
// is missing or before it.
void show_range(cs::VantrelCalSelect& select, const LinkRange& range) {
  select.range_start = date_of(range.start);
  select.range_end = range.end ? date_of(*range.end) : std::nullopt;
  // Without a valid start there is nothing to compare with, and the end stays as converted.
  if (select.range_start && select.range_end && *select.range_end < *select.range_start) select.range_end.reset();
}

std::unique_ptr<cs::VantrelCalSelect> calendar_selector(const ib::DateTimeContentState& state,
                                                         const PickerCompanion& companion) {
  auto result = state.result;
  // Replaces the date parts and keeps the hour and minute already in the cell, which the time
  // picker writes. Either widget can therefore be used first without undoing the other.
  auto store_picked_date = [result](const cs::Date& d) {
    if (!result) return;
    ib::DateTimeParts p = result->get();
    p.year = static_cast<int>(d.year());
    p.month = static_cast<unsigned>(d.month());
    p.day = static_cast<unsigned>(d.day());
    result->set(p);
  };
  // An invalid initial date shows today, which the selector does for a
  // day 0.
  const auto initial = date_of(local_of(state.initial));
  auto select = initial ? std::make_unique<cs::VantrelCalSelect>(state.initial.year, state.initial.month,
                                                                 state.initial.day, store_picked_date)
                        : std::make_unique<cs::VantrelCalSelect>(0, 1, 0, store_picked_date);
  const auto language = languages::frame_language();
  select->texts = languages::calendar_texts_load(language);
  if (const auto& link = companion.link) {
    show_range(*select, link->range->get());
    select->has_highlight_colour = true;
    select->highlight_colour = link->colour;
    select->highlight_strength = kRangeAlpha;
    // A report without a start is dropped, so the cell keeps its last range.
    select->on_range_changed = [range = link->range](cs::MaybeDate start, cs::MaybeDate end) {
      if (!start) return;
      LinkRange r{local_of(*start), end ? std::optional(local_of(*end)) : std::nullopt};
      range->set(r);
    };
    // The role is tested first, so a move_end cell affects the mode only on a start picker.
    if (link->role == TimeRole::End) {
      select->mode = cs::CalSelectMode::range_end;
    } else if (link->move_end) {
      select->mode = cs::CalSelectMode::range_start_linked;
      // The flag is read when the selector asks, so a later tick of the checkbox counts without
      // building a new selector.
      select->single_day_predicate = [flag = link->move_end] { return flag->get(); };
      if (link->opened_end) select->range_end_hint = date_of(*link->opened_end);
    } else {
      select->mode = cs::CalSelectMode::range_start;
    }
  }
  return select;
}

}  // namespace

// The calendar is taken at the height its width alone gives, since the room in the dialog is not
// known yet. For a date-only picker, a window 400 wide leaves 352, the calendar reaches its limit
// of 272, and a checkbox not yet measured brings the request to 310.
float picker_height_request(const PickerRows& rows, float window_width) {
  const float w0 = std::max(window_width - 48.0f, 1.0f);
  // The 38 equals the 28 that arrange_picker assumes for an unmeasured checkbox plus one gap;
  // change the two together.
  const float checkbox = rows.checkbox ? (rows.checkbox_height ? *rows.checkbox_height + kGap : 38.0f) : 0.0f;
  const float option = rows.option ? kGap + rows.control_height : 0.0f;
  if (rows.date_only) return calendar_height_for(w0) + checkbox + option;
  const float w = std::min(w0, 480.0f) - 8.0f;
  const float note = rows.note ? rows.note_height.value_or(0.0f) + kGap : 0.0f;
  return note + calendar_height_for(0.72f * std::max(w, 1.0f)) + checkbox + option;
}

// The height asked for comes from the width and the rows, not from given_height; only
// calendar_height is fitted to that. This lets the request settle instead of following whatever
// the dialog last gave.
PickerArrangement arrange_picker(const PickerRows& rows, float given_width, bool calendar_hidden,
                                 std::optional<float> given_height) {
  PickerArrangement a;
  const float w = std::max(given_width - 8.0f, 1.0f);
  if (rows.date_only) {
    a.calendar_width = w;
  } else {
    // A given width of 520 leaves 504 after the margin and the column gap: about 363 for the
    // calendar and 141 for the time.
    const float inner = std::max(w - kColumnGap, 1.0f);
    a.calendar_width = 0.72f * inner;
    a.time_width = inner - a.calendar_width;
  }
  a.checkbox_height = rows.checkbox ? rows.checkbox_height.value_or(28.0f) : 0.0f;
  // The rows under the calendar, with the gaps between them.
  float below = 0.0f;
  int below_rows = 0;
  // The counter puts a gap before each shown row except the first. A checkbox of 28 and an option
  // of 40 make 78, and the gap under a shown calendar raises that to 88.
  const auto add = [&](bool shown, float height) {
    if (!shown) return;
    below += (below_rows++ > 0 ? kGap : 0.0f) + height;
  };
  add(rows.checkbox, a.checkbox_height);
  add(rows.option, rows.control_height);
  add(rows.note, rows.note_height.value_or(0.0f));
  const float under = below_rows > 0 ? kGap + below : 0.0f;  // what follows a shown calendar

  const float natural = calendar_hidden ? 0.0f : calendar_height_for(a.calendar_width);
  a.height = std::max(natural > 0.0f ? natural + under : below, rows.option ? rows.control_height : 0.0f);
  a.calendar_height = natural;
  // A hidden calendar skips this, so the minimum of 1 below cannot bring it back in the date
  // dialog. With 88 under the calendar, a given height of 300 leaves it 212; a given height of 80
  // would leave -8, which becomes 1 or 0.
  if (given_height && natural > 0.0f) {
    a.calendar_height = std::min(natural, *given_height - under);
    a.calendar_height = std::max(a.calendar_height, rows.date_only ? 1.0f : 0.0f);
  }
  return a;
}

// The flag is stored even when there is no range to move. The end the picker opened with is passed
// along because ticking overwrites the range's end, and unticking needs the earlier one.
void move_end_checkbox_changed(const PickerLink& link, const LocalDateTime& picked, bool ticked) {
  if (link.move_end) link.move_end->set(ticked);
  if (!link.range) return;
  LinkRange range = link.range->get();
  move_end_changed(range, picked, ticked, link.opened_end);
  link.range->set(range);
}

// A missing flag counts as unticked, and a missing range as one without an end.
std::optional<LocalDateTime> picker_reported_end(const PickerLink& link, const LocalDateTime& picked) {
  const bool ticked = link.move_end && link.move_end->get();
  const LinkRange range = link.range ? link.range->get() : LinkRange{};
  return reported_end_date(link.role, ticked, picked, range);
}

float field_picker_dialog_width(const std::any&) { return 520.0f; }

dlg::DialogBodyHook field_picker_content(OverlayHandle&, vc::VantrelController& c, dlg::DialogBodyContext& ctx,
                                         const ib::DateTimeContentState& state) {
  // The pointer form of any_cast gives null instead of throwing when the companion is empty or of
  // another type. The picker then has editable times and no link.
  const auto* given = std::any_cast<PickerCompanion>(&state.companion);
  const PickerCompanion companion = given ? *given : PickerCompanion{};
  const bool date_only = state.date_only;
  const bool with_checkbox = companion.link && companion.link->move_end;

  vw::vantrel_flex::FlexLayout layout;
  layout.spacing = kGap;
  layout.main_alignment = vw::vantrel_flex::MainAlignment::Centre;
  layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  const WidgetId column = ctx.content_host;
  vc::controller_replace_widget(c, column, std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
  *ctx.main_widget = column;

  // The calendar goes straight into the column for a date, or into a row that it shares with the
  // time picker.
  WidgetId top = column;
  if (!date_only) {
    vw::vantrel_flex::FlexLayout row_layout;
    row_layout.vertical = false;
    row_layout.spacing = kColumnGap;
    top = vc::controller_insert_child(c, column, {}, {}, std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
  }
  const WidgetId select_id = vc::controller_insert_child(c, top, {}, {}, calendar_selector(state, companion));
  // Widgets join the navigation list in the order they are laid out: calendar, time, checkbox,
  // option. The note is not added.
  ctx.navigation.push_back(select_id);
  // The row that holds the calendar (and the time beside it), hidden as one.
  const WidgetId calendar_row = date_only ? select_id : top;

  std::optional<WidgetId> time_id;
  if (!date_only) {
    auto picker = std::make_unique<dtp::VantrelDateTimePicker>(dtp::DateTimePickerMode::Time24);
    const auto language = languages::frame_language();
    picker->texts = languages::calendar_texts_load(language);
    picker->set_value({state.initial.year, static_cast<std::int32_t>(state.initial.month),
                       static_cast<std::int32_t>(state.initial.day), static_cast<std::int32_t>(state.initial.hour),
                       static_cast<std::int32_t>(state.initial.minute)});
    picker->interactive = companion.times_editable;
    if (companion.times_editable) {
      // Only the hour and minute are replaced, the counterpart of what the calendar's callback
      // does with the date.
      picker->on_change = std::make_shared<dtp::DateTimeChange>(
          [result = state.result](const dtp::DateTimeValue& v, dtp::DateTimePickerMode) {
            ib::DateTimeParts p = result->get();
            p.hour = static_cast<std::uint32_t>(v.hour);
            p.minute = static_cast<std::uint32_t>(v.minute);
            result->set(p);
          });
    }
    time_id = vc::controller_insert_child(c, top, {}, {}, std::move(picker));
    ctx.navigation.push_back(*time_id);
  }

  std::optional<WidgetId> checkbox_id;
  if (with_checkbox) {
    auto check = std::make_unique<vw::vantrel_checkbox::VantrelCheckbox>(false);
    check->label = languages::ui_text(texts::event::also_move_end_date);
    // The range cell is updated first and the calendar is then redrawn from it. The selector is
    // looked up by id on each change, so the redraw is skipped if that id no longer gives a
    // calendar. The controller is held by address and must outlive this callback.
    check->on_change = [link = *companion.link, result = state.result, controller = &c, select_id](bool ticked) {
      move_end_checkbox_changed(link, local_of(result->get()), ticked);
      if (auto* select = dynamic_cast<cs::VantrelCalSelect*>(vc::controller_widget(*controller, select_id))) {
        show_range(*select, link.range->get());
      }
    };
    checkbox_id = vc::controller_insert_child(c, column, {}, {}, std::move(check));
    ctx.navigation.push_back(*checkbox_id);
  }

  PickerRows rows;
  rows.date_only = date_only;
  rows.checkbox = with_checkbox;
  // The row needs both the link, for its text, and the shared flag that it switches.
  rows.option = state.link && state.all_day;
  rows.control_height = std::max(qim::vantrel_theme::theme().input_height, 1.0f);
  rows.note = !date_only && !companion.times_editable;
  // Only an option that hides the calendar changes the arrangement.
  const std::shared_ptr<bool> hiding = rows.option && state.link->hides_calendar ? state.all_day : nullptr;
  if (rows.option) {
    // Switching only stores the flag and asks for a frame; the hook below notices the new value
    // and rearranges the rows.
    auto option = toggle_field(state.link->all_day_text, *state.all_day, true, [cell = state.all_day](bool on) {
      *cell = on;
      qim::vantrel_app::runtime_request_frame();
    });
    vc::LayoutProps fixed;
    fixed.min_height = fixed.max_height = rows.control_height;
    ctx.navigation.push_back(vc::controller_insert_child(c, column, {}, fixed, std::move(option)));
  }
  std::optional<WidgetId> note_id;
  if (rows.note) {
    auto note = std::make_unique<vw::vantrel_text::VantrelText>(languages::ui_text(texts::event::times_cannot_be_changed));
    note->colour = qim::vantrel_theme::theme().text_colour;
    note_id = vc::controller_insert_child(c, column, {}, {}, std::move(note));
  }

  const auto& viewport = vc::controller_viewport(c);
  // Dividing by the scale gives logical units, so 1200 at a scale of 1.5 is 800. The lower bound
  // on the scale prevents division by zero.
  const float window_width = viewport.width / std::max(viewport.scale, 0.01f);
  const float w0 = std::max(window_width - 48.0f, 1.0f);
  // These are the widths picker_height_request works with, so the measured heights fit the rest of
  // its sum.
  if (checkbox_id) rows.checkbox_height = vc::controller_measure_content_height(c, *checkbox_id, w0);
  if (note_id) rows.note_height = vc::controller_measure_content_height(c, *note_id, std::min(w0, 480.0f) - 8.0f);
  ctx.cells->body_height = picker_height_request(rows, window_width);
  ctx.cells->height_exact = false;

  // What the rows were last arranged for: width, height, calendar hidden.
  struct Arranged {
    float width = -1.0f, height = -1.0f;
    bool hidden = false;
  };
  // The record is shared because the hook is a non-mutable lambda and could not write to a
  // captured copy. The starting sizes of -1 make the first frame with a real size count as a
  // change.
  auto last = std::make_shared<Arranged>();
  return [=](vc::VantrelController& c2, const dlg::DialogBodyFrame& frame) {
    const bool hidden = hiding && *hiding;
    // Rows are measured again only when the room or the hidden state changes. Anything else that
    // alters a row's height has to be added to this test.
    if (std::fabs(frame.available_width - last->width) < 0.1f && std::fabs(frame.available_height - last->height) < 0.1f &&
        hidden == last->hidden) {
      return;
    }
    *last = {frame.available_width, frame.available_height, hidden};
    PickerRows measured = rows;
    // Must match the width arrange_picker derives, or the text would be measured for a different
    // line length than it gets.
    const float w = std::max(frame.available_width - 8.0f, 1.0f);
    if (checkbox_id) measured.checkbox_height = vc::controller_measure_content_height(c2, *checkbox_id, w);
    if (note_id) measured.note_height = vc::controller_measure_content_height(c2, *note_id, w);
    const PickerArrangement a = arrange_picker(measured, frame.available_width, hidden, frame.available_height);
    // In the date-time dialog this hides the whole row, so the time picker goes with the calendar.
    vc::controller_set_visible(c2, calendar_row, a.calendar_height > 0.0f);
    vc::LayoutProps calendar;
    calendar.min_width = calendar.max_width = a.calendar_width;
    calendar.min_height = calendar.max_height = a.calendar_height;
    vc::controller_set_layout_props(c2, select_id, calendar);
    if (time_id) {
      vc::LayoutProps time;
      time.min_width = time.max_width = a.time_width;
      time.min_height = time.max_height = a.calendar_height;
      vc::controller_set_layout_props(c2, *time_id, time);
      vc::LayoutProps row;
      row.min_height = row.max_height = a.calendar_height;
      vc::controller_set_layout_props(c2, top, row);
    }
    if (checkbox_id) {
      vc::LayoutProps check;
      check.min_height = check.max_height = a.checkbox_height;
      vc::controller_set_layout_props(c2, *checkbox_id, check);
    }
    if (note_id) {
      vc::LayoutProps note;
      note.min_height = note.max_height = measured.note_height.value_or(0.0f);
      vc::controller_set_layout_props(c2, *note_id, note);
    }
    if (frame.cells) {
      // The tolerance keeps rounding differences from requesting frames without end.
      const bool asked_again = !frame.cells->body_height || std::fabs(*frame.cells->body_height - a.height) > 0.25f;
      frame.cells->body_height = a.height;
      frame.cells->height_exact = false;
      // The dialog takes the new request after this frame's arrangement: the
      // next frame fits the rows to the height it then gives.
      if (asked_again) qim::vantrel_app::runtime_request_frame();
    }
  };
}

void install_field_picker_content() {
  ib::set_date_time_content_maker(field_picker_content, field_picker_dialog_width);
}

}  // namespace qim_app_shared::pages::event_editor

/*
 * Runs the dialog that creates a habit as a per-frame loop around one NewHabitDialogState. Opening
 * fixes the write scope, zone and day. After that the form's callbacks write into the draft, and
 * list choices also set needs_rebuild, so the next sync clears the body and builds its rows again
 * from the draft. Save turns the draft into a request and submits it; later syncs follow that
 * write until it is recorded, which closes the dialog, or fails, which allows another Save. Picked
 * colours come in separately, through mutex-guarded cells that sync and Save copy into the draft.
 */
#include "pages/wellbeing/create_dialog/create_dialog.h"

#include <algorithm>
#include <mutex>

#include "languages/ui_text.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "core/wellbeing/zone.h"
#include "widget_adapters/colour_field/colour_input_button.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "core/wellbeing/habit_writes.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelDayOfWeekSelector/vantrel_day_of_week_selector.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/callback_cell.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace wc = wellbeing_controller;

constexpr float kChecklistHeight = 104.0f;
constexpr float kFieldHeight = 48.0f;

// A failed write clears submitted but leaves retained_request, so the draft stays frozen. The next
// Save resends that request as it is, and an edit accepted in between would silently not be part
// of it.
bool locked(const NewHabitDialogState& s) { return s.submitted || s.retained_request.has_value(); }

// Points into s.draft, so the result is valid only while the state lives. Form building, editing
// and the typed-text check all go through it. Numeric entries such as the target are held as the
// text typed, and nullptr comes back only for a value outside the enum.
std::string* text_of(NewHabitDialogState& s, NewHabitText field) {
  HabitDraft& d = s.draft;
  switch (field) {
    case NewHabitText::Title: return &d.habit.title;
    case NewHabitText::Question: return &d.habit.question;
    case NewHabitText::Unit: return &d.policy.answer.unit;
    case NewHabitText::Currency: return &d.policy.answer.currency;
    case NewHabitText::Checklist: return &d.checklist_text;
    case NewHabitText::Minimum: return &d.rating_minimum;
    case NewHabitText::Maximum: return &d.rating_maximum;
    case NewHabitText::Step: return &d.rating_step;
    case NewHabitText::Target: return &d.target;
    case NewHabitText::UpperTarget: return &d.upper_target;
    case NewHabitText::WeeklyQuota: return &d.weekly_quota;
  }
  return nullptr;
}

}  // namespace

// Compares texts only: a changed list choice, colour or weekday does not count. Text put back to
// its opening value counts as untouched, while text in a row now hidden still counts because it
// stays in the draft.
bool new_habit_holds_typed_text(NewHabitDialogState& state, const HabitDraft& opened) {
  if (locked(state)) return false;
  NewHabitDialogState first;
  first.draft = opened;
  // Relies on Title being the first enumerator and WeeklyQuota the last; one added after
  // WeeklyQuota would not be compared until this bound is moved.
  for (auto field = static_cast<std::uint8_t>(NewHabitText::Title); field <= static_cast<std::uint8_t>(NewHabitText::WeeklyQuota);
       ++field) {
    if (*text_of(state, NewHabitText(field)) != *text_of(first, NewHabitText(field))) return true;
  }
  return false;
}

namespace {

// Expects an index from 0 to 2, the same order as NewHabitDialogState::colours; anything above 1
// gives the third colour.
std::string* colour_of(HabitDraft& d, std::size_t index) {
  return index == 0 ? &d.habit.colour : index == 1 ? &d.habit.colour2 : &d.habit.colour3;
}

void add_colour_field(VantrelController& c, WidgetId parent, NewHabitDialog& dialog, std::size_t index) {
  static constexpr languages::TextId kLabels[] = {texts::wellbeing::main_colour, texts::wellbeing::on_colour, texts::wellbeing::off_colour};
  static constexpr const char* kDefaults[] = {"#EAF2FE", "#5DADEC", "#DEDEDE"};
  std::string value = *colour_of(dialog.state.draft, index);
  // The default goes into the button and the shared cell, not straight into the draft. If colour2
  // is empty, the cell gets "#5DADEC", the next take_chosen_colours finds it different from "",
  // copies it into the draft and asks for one more rebuild; after that both are equal and it
  // settles.
  if (value.empty()) value = kDefaults[index];
  auto form = dialog.state.colours[index];
  {
    std::lock_guard lock(form->mutex);
    form->colour = value;
  }
  // The text cell and revision are made anew on every build, whereas form lives in the dialog
  // state and so carries a picked colour across rebuilds.
  auto cell = std::make_shared<vw::BoundTextCell>();
  auto revision = std::make_shared<std::uint64_t>(0);
  vw::set_bound_text(*cell, *revision, value);
  auto button = std::make_unique<ib::VantrelInputButton>(
      colour_field::colour_input_button_new(cell, revision, dialog.overlay, form));
  button->colour_label = languages::ui_text(kLabels[index]);
  // A text that is no colour still shows a swatch: the colour the picker opens at.
  if (button->leading_icon) button->leading_icon->face = colour_field::colour_field_swatch(colour_field::colour_dialog_start(value).hex);
  vc::LayoutProps props;
  props.min_height = kFieldHeight;
  vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(button));
}

// Lays out the rows the draft's current choices call for. Values of rows left out stay in the
// draft, so a target typed for a quantity is still there after switching to rating.
void build_form(NewHabitDialog& dialog, VantrelController& c) {
  NewHabitDialogState& s = dialog.state;
  const WidgetId body = dialog.body;
  // The row callbacks keep this bare pointer, so the dialog must outlive its rows; the closures
  // given to open_column_dialog hold it by shared_ptr.
  auto* state = &s;
  auto input = [&](languages::TextId placeholder, NewHabitText field, float height = 0.0f) {
    add_text_input(c, body, languages::ui_text(placeholder), *text_of(s, field),
                   [state, field](const std::string& v) { on_new_habit_text_changed(*state, field, v); }, height);
  };
  // Each option pairs a translated label with a fixed value. Only the value reaches the draft, so
  // the comparisons below do not depend on the language.
  auto select = [&](languages::TextId label, NewHabitList list, std::vector<std::pair<languages::TextId, const char*>> options,
                    const std::string& value) {
    std::vector<ib::InputOption> shown;
    for (const auto& [t, v] : options) shown.push_back({languages::ui_text(t), v});
    add_select(c, body, dialog.overlay, languages::ui_text(label), std::move(shown), value,
               [state, list](const std::string& v) { on_new_habit_selected(*state, list, v); });
  };
  input(texts::wellbeing::habit_title, NewHabitText::Title);
  input(texts::wellbeing::question_optional, NewHabitText::Question);
  for (std::size_t i = 0; i < 3; ++i) add_colour_field(c, body, dialog, i);
  const std::string kind = s.draft.policy.answer.kind;
  select(texts::program::answer_type, NewHabitList::AnswerKind,
         {{texts::wellbeing::yes_no, "boolean"}, {texts::wellbeing::quantity, "quantity"}, {texts::wellbeing::rating, "rating"}, {texts::program::duration, "duration"},
          {texts::program::checklist, "checklist"}},
         kind);
  if (kind == "boolean") {
    select(texts::program::successful_answer, NewHabitList::Expected, {{texts::common::yes, "yes"}, {texts::common::no, "no"}},
           s.draft.policy.goal.expected ? "yes" : "no");
  } else if (kind == "quantity") {
    input(texts::program::unit_optional, NewHabitText::Unit);
    input(texts::program::currency_code_optional, NewHabitText::Currency);
  } else if (kind == "rating") {
    input(texts::program::minimum, NewHabitText::Minimum);
    input(texts::program::maximum, NewHabitText::Maximum);
    input(texts::wellbeing::step, NewHabitText::Step);
  } else if (kind == "duration") {
    add_caption_text(c, body, languages::ui_text(texts::program::duration_targets_use_whole));
  } else if (kind == "checklist") {
    input(texts::program::checklist_one_item_per, NewHabitText::Checklist, kChecklistHeight);
  }
  // Only quantity, rating and duration have a numeric goal. With "at_least" the Target row
  // follows, with "between" both Target and UpperTarget, and with "record_only" neither.
  if (kind != "boolean" && kind != "checklist") {
    select(texts::program::goal, NewHabitList::Comparator,
           {{texts::program::record_only, "record_only"}, {texts::program::at_least, "at_least"}, {texts::program::at_most, "at_most"}, {texts::program::exactly, "exactly"},
            {texts::program::between, "between"}},
           s.draft.goal_comparator);
    if (s.draft.goal_comparator != "record_only") input(texts::program::target, NewHabitText::Target);
    if (s.draft.goal_comparator == "between") input(texts::program::upper_target, NewHabitText::UpperTarget);
  }
  select(texts::program::how_often, NewHabitList::Frequency,
         {{texts::program::every_day, "daily"}, {texts::program::on_selected_days, "selected"}, {texts::program::any_days_each_week, "weekly_quota"}},
         s.draft.frequency);
  if (s.draft.frequency == "weekly_quota") input(texts::program::successful_days_per_week, NewHabitText::WeeklyQuota);
  if (s.draft.frequency == "selected") {
    namespace dw = vw::vantrel_day_of_week_selector;
    auto days = std::make_unique<dw::VantrelDayOfWeekSelector>(
        dw::VantrelDayOfWeekSelector().with_selected_days(s.draft.selected_weekdays));
    const languages::Language language = languages::frame_language();
    for (int d = 1; d <= 7; ++d) {
      // Weekdays count from 1 but the label arrays from 0, so day 5 fills index 4.
      days->full_labels[d - 1] = weekday_name(language, d, true);
      days->short_labels[d - 1] = weekday_name(language, d, false).substr(0, 1);
    }
    days->multiple = true;
    // Asks for no rebuild, because no other row depends on which days are picked.
    days->on_change = [state](const std::vector<std::uint8_t>& picked) {
      on_new_habit_weekdays_changed(*state, std::vector<std::int64_t>(picked.begin(), picked.end()));
    };
    vc::controller_insert_child(c, body, vw::Rect{}, {}, std::move(days));
  }
}

void build_create_habit_dialog(NewHabitDialog& dialog, VantrelController& c) {
  clear_rows(c, dialog.body);
  const NewHabitDialogState& s = dialog.state;
  if (!s.status_text.empty()) add_caption_text(c, dialog.body, s.status_text);
  // Must be tested before retained_request, which is also set while a write is running. Once that
  // write has failed only the title is shown, with no fields, as the kept request can no longer be
  // edited.
  if (s.submitted) {
    add_caption_text(c, dialog.body, languages::ui_text(texts::wellbeing::saving_on_this_device));
  } else if (s.retained_request) {
    add_caption_text(c, dialog.body, s.draft.habit.title);
  } else {
    build_form(dialog, c);
  }
}

// Colours chosen in a picker since the last frame become the draft's.
void take_chosen_colours(NewHabitDialogState& s) {
  for (std::size_t i = 0; i < s.colours.size(); ++i) {
    // Copied out so that the lock is held for the read alone and not while the draft changes.
    std::string chosen;
    {
      std::lock_guard lock(s.colours[i]->mutex);
      chosen = s.colours[i]->colour;
    }
    std::string& member = *colour_of(s.draft, i);
    // An empty cell never wipes the draft's colour, and a pick made while the draft is locked is
    // not taken.
    if (chosen.empty() || chosen == member || locked(s)) continue;
    member = chosen;
    s.needs_rebuild = true;
  }
}

void open_unavailable_notice(const OverlayHandle& overlay) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::wellbeing::new_habit);
  content.has_title = true;
  content.body = languages::ui_text(texts::wellbeing::could_not_load_refresh);
  dlg::DialogButton close;
  close.label = languages::ui_text(texts::common::close);
  close.closes = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace

// Returns null in every case where no habit dialog opens; only the missing scope is explained to
// the user by a notice.
std::shared_ptr<NewHabitDialog> open_create_habit_dialog(const OverlayHandle& overlay,
                                                         const cw::WellbeingPageHandles& handles,
                                                         std::optional<std::string> opener_zone) {
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  if (!scope) {
    open_unavailable_notice(overlay);
    return nullptr;
  }
  std::string zone;
  std::string today;
  {
    // The model and the clock are read under one lock; zone and today are copied out so that the
    // dialog opens after it is released.
    std::lock_guard lock(handles.state->mutex);
    const cw::WellbeingControllerState& state = handles.state->state;
    auto settings = cw::model_settings(state.model);
    if (!settings) return nullptr;
    // With opener_zone "Asia/Tokyo" and settings naming "Europe/Berlin", version 0 gives Tokyo and
    // any other version gives Berlin.
    zone = opener_zone && settings->version == 0 ? *opener_zone : settings->time_zone;
    auto now = cw::utc_from_ms(state.clock->utc_now_ms());
    // The day depends on the zone: 23:30 UTC on 1 May is already 2 May in Berlin.
    auto day = now ? cw::date_in_zone(*now, zone) : std::nullopt;
    if (!day) return nullptr;
    today = *day;
  }
  auto dialog = std::make_shared<NewHabitDialog>();
  dialog->state.draft = new_habit_draft(today, zone);
  dialog->scope = std::move(*scope);
  dialog->handles = handles;
  dialog->overlay = overlay;

  // Save does not close the dialog; sync does so once the write is recorded. The last closure
  // copies the draft now, before any edit, as the text to compare against later.
  open_column_dialog(
      overlay, languages::ui_text(texts::wellbeing::new_habit), 560, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) { sync_create_habit_dialog(*dialog, c, frame); },
      dialog->actions_enabled,
      {{languages::ui_text(texts::common::cancel), nullptr, true, false}, {languages::ui_text(texts::common::save), [dialog] { save_new_habit(*dialog); }, false, false}},
      [dialog, opened = dialog->state.draft] { return new_habit_holds_typed_text(dialog->state, opened); });
  return dialog;
}

void save_new_habit(NewHabitDialog& dialog) {
  NewHabitDialogState& s = dialog.state;
  if (s.submitted) return;
  // Picks up a colour chosen since the last frame, which would otherwise be missing from the
  // request built below.
  take_chosen_colours(s);
  // A kept request takes precedence over building a new one, so a retry carries the same operation
  // uuid and payload.
  std::optional<cw::WellbeingRequest> request = s.retained_request;
  if (!request) {
    auto built = build_habit_draft(s.draft);
    // If the draft cannot be built or the request cannot be made, request stays empty.
    // submit_write then reports the message passed as its last argument and nothing is retained.
    auto made = built ? core::wellbeing::habit_create_request(dialog.scope.generation, built->first, built->second)
                      : qim::Result<cw::WellbeingRequest>(tl::unexpected(qim::Error("invalid")));
    if (made) request = std::move(*made);
  }
  submit_write(dialog.handles, dialog.scope, std::move(request), {s.retained_request, s.submitted, s.status_text},
               languages::ui_text(texts::program::check_the_title_values));
  // Shows the saving caption or the new status text, neither of which appears until the body is
  // built again.
  s.needs_rebuild = true;
  core::kd_sockets::wake_ui();
}

namespace {

// A colour field shows its label and colour on one line; the dialog grows
// (within its largest width) until the widest of them fits, instead of
// cutting the line's end off.
void fit_colour_fields(dlg::VantrelController& c, WidgetId column, const dlg::DialogBodyFrame& frame) {
  float widest = 0.0f;
  for (WidgetId child : vc::controller_children_of(c, column)) {
    const auto* b = vc::controller_widget_as<ib::VantrelInputButton>(c, child);
    // A child whose width is not known counts as 0 and so never makes the dialog grow.
    if (b && b->kind == ib::InputKind::Colour) widest = std::max(widest, vc::controller_intrinsic_width(c, child).value_or(0.0f));
  }
  const float current = frame.cells->width_request.value_or(frame.available_width);
  // Only ever grows. At a current width of 560, a widest field of 560.2 changes nothing, while 600
  // sets the request to 600; the next pass then compares 600 with 600 and stops.
  if (widest > current + 0.25f) {
    frame.cells->width_request = widest;
    frame.cells->width_exact = true;
    // The rows were just given this frame's narrower width: the next frame
    // lays them out at the new one, and nothing else may ask for that frame.
    core::kd_sockets::wake_ui();
  }
}

}  // namespace

void sync_create_habit_dialog(NewHabitDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  NewHabitDialogState& s = dialog.state;
  // Checked before the write is followed, so a dialog whose scope no longer matches closes without
  // handling any result.
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) {
    // A running save may have shut the gate, so it is opened before the close is asked for.
    set_gate(dialog.actions_enabled, true);
    close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  switch (follow_write(dialog.handles, dialog.scope, {s.retained_request, s.submitted, s.status_text})) {
    case WriteProgress::Recorded:
      set_gate(dialog.actions_enabled, true);
      close_dialog_later(dialog.overlay, frame.id);
      return;
    // The rebuild replaces the saving caption with the error text and the kept title.
    case WriteProgress::Failed: s.needs_rebuild = true; break;
    case WriteProgress::Idle:
    case WriteProgress::Waiting: break;
  }
  // Must come before the rebuild, which writes the draft's colours into the cells and would
  // overwrite a fresh pick with the old colour.
  take_chosen_colours(s);
  set_gate(dialog.actions_enabled, !s.submitted);
  // needs_rebuild starts true, so the first build happens here too. While body is still 0 the flag
  // is left set for a later frame.
  if (s.needs_rebuild && dialog.body != 0) {
    build_create_habit_dialog(dialog, c);
    s.needs_rebuild = false;
  }
  // Measured after the rebuild, so that the colour buttons just created are the ones counted.
  if (dialog.body != 0) fit_colour_fields(c, dialog.body, frame);
  report_body_height(c, dialog.body, frame);
}

// Sets no rebuild flag: that would clear the very row being typed into.
void on_new_habit_text_changed(NewHabitDialogState& s, NewHabitText field, const std::string& value) {
  if (locked(s)) return;
  if (std::string* target = text_of(s, field)) *target = value;
}

void on_new_habit_weekdays_changed(NewHabitDialogState& s, const std::vector<std::int64_t>& days) {
  if (!locked(s)) s.draft.selected_weekdays = days;
}

// Rows depend on these choices, but the rebuild is left to the next sync, since doing it here
// would clear the row whose callback is running.
void on_new_habit_selected(NewHabitDialogState& s, NewHabitList list, const std::string& value) {
  if (locked(s)) return;
  switch (list) {
    case NewHabitList::AnswerKind: s.draft.policy.answer.kind = value; break;
    case NewHabitList::Expected: s.draft.policy.goal.expected = value == "yes"; break;
    case NewHabitList::Comparator: s.draft.goal_comparator = value; break;
    case NewHabitList::Frequency: s.draft.frequency = value; break;
  }
  s.needs_rebuild = true;
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::pages::wellbeing

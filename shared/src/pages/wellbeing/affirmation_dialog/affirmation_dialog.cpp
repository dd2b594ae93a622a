/*
 * Runs the affirmation dialog: opening it copies the current view into a draft, the rows edit that
 * draft, and a per-frame step collects preview and save results and rebuilds the rows when asked.
 * Nearly every edit goes through one wrapper that refuses it while a save is under way and
 * otherwise marks the model edited. Changes that add, remove or relabel rows ask for a rebuild;
 * typing does not, so the field keeps its caret. The scope taken at opening must still match on
 * each frame, or the dialog closes itself.
 */
#include "pages/wellbeing/affirmation_dialog/affirmation_dialog.h"

#include <algorithm>
#include <mutex>

#include "languages/ui_text.h"
#include "base/utf8.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/affirmation_config.h"
#include "core/wellbeing/affirmations/affirmation_lists.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace dd = qim::vantrel_widgets::vantrel_dropdown;
namespace wc = wellbeing_controller;

// Counted in characters, not bytes.
constexpr std::size_t kOptionChars = 60;
constexpr float kButtonHeight = 36.0f;
constexpr float kTextHeight = 104.0f;

// True from the start of a save and for as long as a submitted request is remembered; edits are
// refused for that whole time.
bool locked(const AffirmationDialogModel& m) { return m.saving || m.submitted_request.has_value(); }

// Runs `change` on an unlocked model, then marks the edit.
template <class F>
auto edit(AffirmationDialogModel* m, bool rebuild, F change) {
  // The lock is tested when the callback runs, not when the row is built, so a row left over from
  // before a save cannot change the draft.
  return [m, rebuild, change](auto&&... args) {
    if (locked(*m)) return;
    change(std::forward<decltype(args)>(args)...);
    mark_affirmation_edited(*m, rebuild);
  };
}

// Reads a dropdown value back into an index: "12" and "+12" give 12, while "", "+", "-1" and "1a"
// give none. At most 19 digits are taken, since the largest such number still fits in 64 bits and
// the sum cannot overflow.
std::optional<std::size_t> unsigned_index(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::size_t v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + static_cast<std::size_t>(ch - '0');
  }
  return v;
}

// Cuts at a character boundary, so a multi-byte character is kept whole or left out.
std::string first_chars(const std::string& s, std::size_t n) {
  return s.substr(0, qim::utf8::byte_offset_of_char(s, n));
}

// `chosen` receives the option's value, not its label, so labels can be translated or renumbered
// freely.
WidgetId add_dropdown(VantrelController& c, WidgetId parent, const dlg::OverlayHandle& overlay,
                      std::vector<dd::DropdownOption> options, std::optional<std::size_t> selected,
                      std::function<void(const std::string&)> chosen) {
  auto dropdown = std::make_unique<dd::VantrelDropdown>(dd::VantrelDropdown().with_options(std::move(options)).with_overlay(overlay));
  // An index past the end is ignored and the dropdown keeps its default selection.
  if (selected && *selected < dropdown->options.size()) *dropdown->selected = static_cast<std::int32_t>(*selected);
  dropdown->on_change = std::make_shared<dd::DropdownChange>();
  dropdown->on_change->callback = [chosen = std::move(chosen)](const dd::DropdownSelection& s) { chosen(s.option.value); };
  vc::LayoutProps props;
  props.min_height = kButtonHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(dropdown));
}

// Adds one row of bordered buttons, equally wide through their common flex share.
void add_buttons(VantrelController& c, WidgetId parent, std::vector<std::pair<std::string, std::function<void()>>> buttons) {
  vw::vantrel_flex::FlexLayout layout;
  layout.spacing = 8;
  layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  vc::LayoutProps props;
  props.min_height = props.max_height = kButtonHeight;
  const WidgetId row = vc::controller_insert_child(c, parent, vw::Rect{}, props, std::make_unique<vw::vantrel_flex::VantrelRow>(layout));
  // The buttons share the row: a button given no size of its own would be
  // laid out as an empty gap.
  vc::LayoutProps share;
  share.flex = 1;
  share.min_height = kButtonHeight;
  for (auto& [label, action] : buttons) {
    auto b = std::make_unique<vw::vantrel_button::VantrelButton>(vw::vantrel_button::VantrelButton::bordered(label));
    b->on_tap = [action = std::move(action)](const vw::Rect&) { action(); };
    vc::controller_insert_child(c, row, vw::Rect{}, share, std::move(b));
  }
}

void add_summary(AffirmationDialog& dialog, VantrelController& c) {
  // The label's id is kept so that the frame step can change the text in place, without rebuilding
  // the rows.
  dialog.model.summary_label = add_caption_text(c, dialog.body, affirmation_summary_text(dialog.model));
}

}  // namespace

// Compares only the affirmation texts and the delivery times with those at opening, in order. A
// changed count or order also counts, so an added row is enough; a switched checkbox or a new date
// is not. While a save is under way the answer is no.
bool affirmation_holds_typed_text(const AffirmationDialogModel& m, const cw::AffirmationConfig& opened) {
  if (locked(m)) return false;
  const auto& texts = m.draft.config.texts;
  const auto& times = m.draft.config.reminders;
  return !std::equal(texts.begin(), texts.end(), opened.texts.begin(), opened.texts.end(),
                     [](const auto& a, const auto& b) { return a.text == b.text; }) ||
         !std::equal(times.begin(), times.end(), opened.reminders.begin(), opened.reminders.end(),
                     [](const auto& a, const auto& b) { return a.time == b.time; });
}

namespace {

// A delivery time's option: its place in the list and its time.
std::string delivery_time_label(std::size_t i, const std::string& time) {
  // Numbered from one for the reader: index 1 at "07:30" reads "2 · 07:30".
  return std::to_string(i + 1) + " \u00b7 " + time;
}

// Typing a time rebuilds nothing (the field keeps its caret), so the
// dropdown's options are brought to the draft's times here, each once it
// reads as a time: "07:3" on the way to "07:30" leaves the last time shown.
void follow_typed_times(AffirmationDialogModel& m, VantrelController& c) {
  // There is no dropdown while the rows show a saving note or only the summary.
  if (!m.times_dropdown) return;
  auto* dropdown = vc::controller_widget_as<dd::VantrelDropdown>(c, *m.times_dropdown);
  if (!dropdown) return;
  const auto& reminders = m.draft.config.reminders;
  bool changed = false;
  // Both lengths bound the loop, because the draft may have gained or lost a time since the
  // dropdown was built.
  for (std::size_t i = 0; i < reminders.size() && i < dropdown->options.size(); ++i) {
    // A half-typed time is skipped, so the option keeps its last complete label.
    if (!cw::is_clock_time(reminders[i].time)) continue;
    std::string label = delivery_time_label(i, reminders[i].time);
    if (dropdown->options[i].label == label) continue;
    dropdown->options[i].label = std::move(label);
    changed = true;
  }
  if (changed) vc::controller_invalidate(c, *m.times_dropdown);
}

}  // namespace

// Replaces all rows from the draft. While saving there is one caption, and with a submitted
// request only the summary; otherwise the full form is built, ending with the summary.
void build_affirmation_fields(AffirmationDialog& dialog, VantrelController& c) {
  clear_rows(c, dialog.body);
  AffirmationDialogModel& m = dialog.model;
  // The rows these ids named have just been cleared. Without the resets, the early return below
  // would leave the frame step looking up removed widgets.
  m.summary_label.reset();
  m.times_dropdown.reset();
  const WidgetId body = dialog.body;
  if (m.saving) {
    add_caption_text(c, body, languages::ui_text(texts::wellbeing::saving_on_this_device));
    return;
  }
  if (m.submitted_request) return add_summary(dialog, c);
  // Row callbacks hold bare pointers into the model, so the rows must not outlive the dialog. The
  // pickers, which can, go through the weak pointer below.
  AffirmationDialogModel* model = &m;
  AffirmationDraft& d = m.draft;
  cw::AffirmationConfig* config = &d.config;
  // Called at each press rather than once here, so a list operation works from the draft and
  // selections of that moment.
  auto lists = [model] {
    return cw::AffirmationLists{model->draft.config, model->draft.selected_text, model->draft.selected_reminder};
  };
  // No other row depends on this switch, so no rebuild is asked for.
  add_checkbox(c, body, languages::ui_text(texts::wellbeing::automation_enabled), d.config.enabled, edit(model, false, [config](bool on) { config->enabled = on; }));
  // The pickers report after their own dialog closes, which may outlive this one.
  const std::weak_ptr<AffirmationDialog> weak = dialog.weak_from_this();
  const auto picked = [weak](auto change) {
    return [weak, change](const std::string& v) {
      // The wrapper is built and called on the spot: a pick that arrives after the dialog has gone
      // is dropped, and one during a save is refused like any other edit.
      if (auto alive = weak.lock()) edit(&alive->model, true, [&] { change(alive->model.draft, v); })();
    };
  };
  add_zone_select(c, body, dialog.overlay, languages::ui_text(texts::program::time_zone), d.config.time_zone,
                  picked([](AffirmationDraft& draft, const std::string& v) { draft.config.time_zone = v; }));
  add_date_field(c, body, dialog.overlay, languages::ui_text(texts::program::start_date), d.config.start_date, d.preview_date,
                 picked([](AffirmationDraft& draft, const std::string& v) { draft.config.start_date = v; }));
  add_caption_text(c, body, languages::ui_text(texts::program::rotation));
  // A rotation that is neither of the two offered leaves nothing preselected.
  const std::optional<std::size_t> rotation =
      d.config.rotation == "sequential" ? std::optional<std::size_t>(0)
      : d.config.rotation == "shuffle" ? std::optional<std::size_t>(1) : std::nullopt;
  add_dropdown(c, body, dialog.overlay, {{"sequential", languages::ui_text(texts::program::in_order)}, {"shuffle", languages::ui_text(texts::program::shuffle)}}, rotation,
               edit(model, true, [config](const std::string& v) { config->rotation = v; }));
  // Choosing a rotation rebuilds the rows, which is how this button comes and goes.
  if (d.config.rotation == "shuffle") {
    add_buttons(c, body, {{languages::ui_text(texts::program::shuffle_again), edit(model, true, [config] { cw::shuffle_again(*config); })}});
  }
  add_caption_text(c, body, languages::ui_text(texts::wellbeing::affirmation_text));
  std::vector<dd::DropdownOption> texts;
  for (std::size_t i = 0; i < d.config.texts.size(); ++i) {
    // The value is the zero-based index and the label starts at one: the first text has the value
    // "0" and is shown as "1 · ...".
    texts.push_back({std::to_string(i), std::to_string(i + 1) + " \u00b7 " + first_chars(d.config.texts[i].text, kOptionChars)});
  }
  // Another text needs other editing rows below, hence the rebuild. A value that does not parse
  // clears the selection.
  add_dropdown(c, body, dialog.overlay, std::move(texts), d.selected_text,
               edit(model, true, [model](const std::string& v) { model->draft.selected_text = unsigned_index(v); }));
  add_buttons(c, body, {{languages::ui_text(texts::common::add), edit(model, true, [lists] { cw::add_affirmation_text(lists()); })},
                        {languages::ui_text(texts::common::remove), edit(model, true, [lists] { cw::remove_affirmation_text(lists()); })}});
  // No selection, or one past the end, leaves out the editing rows.
  if (d.selected_text && *d.selected_text < d.config.texts.size()) {
    const std::size_t i = *d.selected_text;
    add_caption_text(c, body, languages::ui_text(texts::wellbeing::affirmation_text));
    // The handler keeps the index from build time and checks it again on each change, as the list
    // may have become shorter since. Typing asks for no rebuild, which would replace the field
    // under the caret.
    add_text_input(c, body, "", d.config.texts[i].text,
                   edit(model, false, [config, i](const std::string& v) { if (i < config->texts.size()) config->texts[i].text = v; }),
                   kTextHeight);
    add_checkbox(c, body, languages::ui_text(texts::wellbeing::enabled), d.config.texts[i].enabled,
                 edit(model, false, [config, i](bool on) { if (i < config->texts.size()) config->texts[i].enabled = on; }));
    add_buttons(c, body, {{languages::ui_text(texts::program::move_up), edit(model, true, [lists] { cw::move_affirmation_text_up(lists()); })},
                          {languages::ui_text(texts::program::move_down), edit(model, true, [lists] { cw::move_affirmation_text_down(lists()); })}});
  }
  add_caption_text(c, body, languages::ui_text(texts::wellbeing::delivery_time));
  std::vector<dd::DropdownOption> times;
  for (std::size_t i = 0; i < d.config.reminders.size(); ++i) {
    times.push_back({std::to_string(i), delivery_time_label(i, d.config.reminders[i].time)});
  }
  // The id is kept because typed times are copied into these options later without a rebuild.
  m.times_dropdown = add_dropdown(c, body, dialog.overlay, std::move(times), d.selected_reminder,
                                  edit(model, true, [model](const std::string& v) { model->draft.selected_reminder = unsigned_index(v); }));
  add_buttons(c, body, {{languages::ui_text(texts::common::add), edit(model, true, [lists] { cw::add_delivery_time(lists()); })},
                        {languages::ui_text(texts::common::remove), edit(model, true, [lists] { cw::remove_delivery_time(lists()); })}});
  if (d.selected_reminder && *d.selected_reminder < d.config.reminders.size()) {
    const std::size_t i = *d.selected_reminder;
    // This reference serves only the building of the rows. The handlers capture the config and
    // index instead, since a grown list may move its elements.
    const cw::Reminder& r = d.config.reminders[i];
    add_caption_text(c, body, languages::ui_text(texts::program::local_time_hh_mm));
    add_text_input(c, body, "", r.time,
                   edit(model, false, [config, i](const std::string& v) { if (i < config->reminders.size()) config->reminders[i].time = v; }));
    add_checkbox(c, body, languages::ui_text(texts::wellbeing::enabled), r.enabled,
                 edit(model, false, [config, i](bool on) { if (i < config->reminders.size()) config->reminders[i].enabled = on; }));
    add_caption_text(c, body, languages::ui_text(texts::program::days_of_the_week));
    const languages::Language language = languages::frame_language();
    // Weekdays are numbered 1 to 7; a box is ticked when its number is in the reminder's list.
    for (int day = 1; day <= 7; ++day) {
      const bool on = std::find(r.weekdays.begin(), r.weekdays.end(), day) != r.weekdays.end();
      add_checkbox(c, body, weekday_name(language, day, true), on,
                   edit(model, false, [config, i, day](bool checked) { cw::toggle_delivery_weekday(*config, i, day, checked); }));
    }
  }
  add_date_field(c, body, dialog.overlay, languages::ui_text(texts::program::preview_date), d.preview_date, d.config.start_date,
                 picked([](AffirmationDraft& draft, const std::string& v) { draft.preview_date = v; }));
  // The summary has to stay the last row, because the frame step scrolls to the last row to show a
  // new answer.
  add_summary(dialog, c);
}

// One frame of the dialog. The scope check comes first, then results are collected, then rows are
// rebuilt, and only then are the dropdown and summary updated, because a rebuild replaces the
// widgets those steps look up.
void build_affirmation_dialog(AffirmationDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  AffirmationDialogModel& m = dialog.model;
  // The state no longer belongs to the scope the dialog was opened in, so the draft must not be
  // written there. The pending preview is dropped and the dialog closes.
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) {
    set_gate(dialog.actions_enabled, true);
    m.preview_slot->reset();
    close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  // Taking the result empties the slot even when the checks below discard it, so an outdated
  // preview cannot turn up again on a later frame.
  if (auto taken = m.preview_slot->take_result(); taken && *taken) {
    const PreviewOutcome& outcome = **taken;
    // Only the latest preview counts: an answer of generation 3 is ignored once the model stands
    // at 4, as is one that arrives during a save.
    if (outcome.generation == m.preview_generation && !m.saving) {
      if (outcome.result) {
        m.preview = *outcome.result;
        m.message.clear();
      } else {
        // The earlier preview stays in the model; only the message changes.
        m.message = with_code(languages::ui_text(texts::wellbeing::could_not_preview_this), outcome.result.error());
      }
    }
  }
  switch (follow_write(dialog.handles, dialog.scope, {m.submitted_request, m.saving, m.message})) {
    case WriteProgress::Recorded:
      set_gate(dialog.actions_enabled, true);
      close_dialog_later(dialog.overlay, frame.id);
      return;
    // The form was replaced by the saving note, so a failed write asks for the rows back with the
    // draft still in them.
    case WriteProgress::Failed: m.rebuild = true; break;
    case WriteProgress::Idle:
    case WriteProgress::Waiting: break;
  }
  set_gate(dialog.actions_enabled, !m.saving);
  // The request stays pending until the dialog has a body to build into.
  if (m.rebuild && dialog.body != 0) {
    build_affirmation_fields(dialog, c);
    m.rebuild = false;
  }
  follow_typed_times(m, c);
  if (m.summary_label) {
    if (auto* label = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, *m.summary_label)) {
      const std::string summary = affirmation_summary_text(m);
      // Comparing first limits the redraw and the scrolling to frames where the text changes;
      // otherwise the reader would be pulled down to the last row on every frame.
      if (label->text != summary) {
        label->text = summary;
        vc::controller_invalidate(c, *m.summary_label);
        // The answer to Preview (or Save) stands below the form, which is
        // often taller than the dialog: bring it into view.
        if (!summary.empty()) reveal_last_row(c, dialog.body);
      }
    }
  }
  report_body_height(c, dialog.body, frame);
}

// Opens the dialog and returns it, or returns null when the state is not writable or has no
// affirmation view. With `text_uuid` the dialog opens on that text instead of the view's own
// selection.
std::shared_ptr<AffirmationDialog> open_affirmation_dialog(const dlg::OverlayHandle& overlay,
                                                           const cw::WellbeingPageHandles& handles,
                                                           std::optional<std::string> text_uuid) {
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  if (!scope) return nullptr;
  auto dialog = std::make_shared<AffirmationDialog>();
  {
    // The draft is filled under the state's lock as a copy, so later edits touch neither the
    // page's view nor need this lock.
    std::lock_guard lock(handles.state->mutex);
    const auto& view = handles.state->state.affirmations.view;
    if (!view) return nullptr;
    AffirmationDraft& d = dialog->model.draft;
    d.config = view->config;
    d.revision = view->revision;
    d.version = view->version;
    d.preview_date = view->today;
    d.selected_text = view->text_index;
    d.selected_reminder = view->reminder_index;
    if (text_uuid) {
      // The view's selection is cleared first, so an unknown id opens the dialog with no text
      // selected rather than the wrong one.
      d.selected_text.reset();
      for (std::size_t i = 0; i < d.config.texts.size(); ++i) {
        if (d.config.texts[i].uuid == *text_uuid) {
          d.selected_text = i;
          break;
        }
      }
    }
  }
  // Kept for comparison on each frame and for following the write.
  dialog->scope = std::move(*scope);
  dialog->handles = handles;
  dialog->overlay = overlay;

  // The body, frame and button callbacks hold the dialog strongly and so keep it alive as long as
  // they exist. The last callback holds it weakly, with its own copy of the config at opening to
  // compare against.
  open_column_dialog(
      overlay, languages::ui_text(texts::wellbeing::affirmations), 600, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) { build_affirmation_dialog(*dialog, c, frame); },
      dialog->actions_enabled,
      {{languages::ui_text(texts::common::cancel), nullptr, true, false},
       {languages::ui_text(texts::wellbeing::preview), [dialog] { preview_affirmation_task(*dialog); }, false, false},
       {languages::ui_text(texts::common::save), [dialog] { save_affirmation_task(*dialog); }, false, true}},
      [weak = std::weak_ptr(dialog), opened = dialog->model.draft.config] {
        // Once the dialog is gone there is no typed text to lose, and the answer is no.
        const auto d = weak.lock();
        return d && affirmation_holds_typed_text(d->model, opened);
      });
  return dialog;
}

}  // namespace qim_app_shared::pages::wellbeing

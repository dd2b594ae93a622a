/*
 * Builds the rows of the manage dialog from its state and brings picked colours back into the
 * form. Each build clears the body and starts over, showing either a caption while a write runs or
 * is kept, or the full set of fields. Typed and selected values return through handlers that hold
 * the dialog weakly, while colours come back by comparing what the picker holds with what the
 * field last offered.
 */
#include "pages/wellbeing_manage/manage_view.h"

#include <mutex>

#include "core/wellbeing/policy_in_force.h"
#include "widget_adapters/colour_field/colour_input_button.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"

namespace qim_app_shared::pages::wellbeing_manage {
namespace {

namespace cw = core::wellbeing;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using wellbeing::add_caption_text;

constexpr languages::TextId kSaving = texts::wellbeing::saving_on_this_device;
constexpr languages::TextId kSaveAgain = texts::wellbeing::save_again_to_retry;
constexpr languages::TextId kHabitTitle = texts::wellbeing::habit_title;
constexpr languages::TextId kQuestion = texts::wellbeing::question_optional;
constexpr languages::TextId kTags = texts::contacts::tags;
constexpr languages::TextId kOneTagPerLine = texts::wellbeing::one_tag_per_line;
constexpr languages::TextId kHabitStatus = texts::wellbeing::habit_status;
constexpr languages::TextId kUnchanged = texts::wellbeing::unchanged;
constexpr languages::TextId kActive = texts::wellbeing::active;
constexpr languages::TextId kPaused = texts::wellbeing::paused;
constexpr languages::TextId kArchived = texts::wellbeing::archived;
constexpr languages::TextId kEffectiveDate = texts::wellbeing::effective_date;
constexpr languages::TextId kHistoryPreserved = texts::wellbeing::history_is_preserved_later;
constexpr languages::TextId kScheduled = texts::wellbeing::current_scheduled_selection;
constexpr languages::TextId kColourWords[3] = {texts::wellbeing::main_colour,
                                      texts::wellbeing::on_colour,
                                      texts::wellbeing::off_colour};
// Shown when the habit has no colour of its own. They are only offered, not written to the form,
// so saving does not turn a default into a stored colour.
constexpr const char* kColourDefaults[3] = {"#EAF2FE", "#5DADEC", "#DEDEDE"};
constexpr float kFieldHeight = 48.0f;
constexpr float kTagsHeight = 104.0f;

// Counts from 0, while apply_picked_colour counts its fields from 1.
std::string* colour_of(HabitManageForm& f, std::size_t index) {
  return index == 0 ? &f.colour_text : index == 1 ? &f.colour2_text : &f.colour3_text;
}

// Wraps a state change as an input handler. An input may outlive its dialog, in which case the
// weak pointer is empty and the value is dropped.
template <class F>
auto with_state(const std::weak_ptr<HabitManageDialog>& weak, F change) {
  return [weak, change](auto value) {
    if (auto d = weak.lock()) change(d->state, value);
  };
}

void add_colour_field(vc::VantrelController& c, WidgetId body, HabitManageDialog& dialog, std::size_t index) {
  const std::string& value = *colour_of(*dialog.state.form, index);
  const std::string shown = value.empty() ? kColourDefaults[index] : value;
  {
    // The state is shared with the picker, so its colour is touched only under its mutex.
    std::lock_guard lock(dialog.picked[index]->mutex);
    dialog.picked[index]->colour = shown;
  }
  // Offering the same value that was just put into the picker keeps it from counting as a pick.
  // With an empty main colour both hold "#EAF2FE", take_picked_colours skips the field and the
  // form stays empty.
  dialog.offered[index] = shown;
  auto cell = std::make_shared<vw::BoundTextCell>();
  auto revision = std::make_shared<std::uint64_t>(0);
  vw::set_bound_text(*cell, *revision, shown);
  auto button = std::make_unique<ib::VantrelInputButton>(
      colour_field::colour_input_button_new(cell, revision, dialog.overlay, dialog.picked[index]));
  button->colour_label = languages::ui_text(kColourWords[index]);
  vc::LayoutProps props;
  props.min_height = kFieldHeight;
  vc::controller_insert_child(c, body, vw::Rect{}, props, std::move(button));
}

std::string state_word(const std::string& state) {
  // A state other than "archived" or "paused" reads as active.
  return languages::ui_text(state == "archived" ? kArchived : state == "paused" ? kPaused : kActive);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> scheduled_policy_options(const cw::LoadedHabit& habit) {
  // Earlier policies are left out, and the one in force today is kept. With starts of 2024-01-01,
  // 2024-03-01 and 2024-06-01 and the March one in force, the options are March and June.
  const std::string from = cw::effective_policy_today(habit).policy.effective_from;
  std::vector<std::pair<std::string, std::string>> options;
  const std::string dot = " \u00B7 ";
  for (const auto& p : habit.policies) {
    if (p.policy.effective_from < from) continue;
    // Each pair is the uuid, then a label of start date, state and time zone joined by dots.
    options.emplace_back(p.policy.uuid, p.policy.effective_from + dot + state_word(p.policy.state) + dot +
                                            p.policy.time_zone);
  }
  return options;
}

void take_picked_colours(HabitManageDialog& dialog) {
  for (std::size_t i = 0; i < dialog.picked.size(); ++i) {
    std::string chosen;
    {
      std::lock_guard lock(dialog.picked[i]->mutex);
      // Copied out so that the lock is released before the form is changed.
      chosen = dialog.picked[i]->colour;
    }
    if (chosen.empty() || chosen == dialog.offered[i]) continue;
    // Remembered as offered, so the next frame finds both equal and one pick is applied once. If
    // the first field offered "#EAF2FE" and the picker now holds "#5DADEC", field 1 gets the new
    // colour.
    dialog.offered[i] = chosen;
    apply_picked_colour(dialog.state, static_cast<int>(i) + 1, chosen);
  }
}

void build_habit_manage_dialog(vc::VantrelController& c, WidgetId body, const std::shared_ptr<HabitManageDialog>& dialog) {
  // The old rows go first, as a rebuild would otherwise add a second set below them.
  wellbeing::clear_rows(c, body);
  const HabitManageDialogState& s = dialog->state;
  std::weak_ptr<HabitManageDialog> weak = dialog;
  // Comes before the early returns, so a message also shows above the caption of a kept write.
  if (!s.message.empty()) add_caption_text(c, body, s.message);
  if (s.saving) {
    add_caption_text(c, body, languages::ui_text(kSaving));
    return;
  }
  // A kept write hides the fields: Save sends that request again, and edits made now would not be
  // part of it.
  if (s.pending_write) {
    add_caption_text(c, body, languages::ui_text(kSaveAgain));
    return;
  }
  if (!s.form) return;
  const HabitManageForm& f = *s.form;
  wellbeing::add_text_input(c, body, languages::ui_text(kHabitTitle), f.title_text,
                            with_state(weak, [](HabitManageDialogState& st, const std::string& v) { set_title_text(st, v); }));
  wellbeing::add_text_input(c, body, languages::ui_text(kQuestion), f.question_text,
                            with_state(weak, [](HabitManageDialogState& st, const std::string& v) { set_question_text(st, v); }));
  for (std::size_t i = 0; i < 3; ++i) add_colour_field(c, body, *dialog, i);
  wellbeing::add_text_input(c, body, languages::ui_text(kTags) + " \u00B7 " + languages::ui_text(kOneTagPerLine), f.tags_text,
                            with_state(weak, [](HabitManageDialogState& st, const std::string& v) { set_tags_text(st, v); }),
                            kTagsHeight);
  wellbeing::add_select(c, body, dialog->overlay, languages::ui_text(kHabitStatus),
                        {{languages::ui_text(kUnchanged), ""},
                         {languages::ui_text(kActive), "active"},
                         {languages::ui_text(kPaused), "paused"},
                         {languages::ui_text(kArchived), "archived"}},
                        f.status_choice,
                        with_state(weak, [](HabitManageDialogState& st, const std::string& v) { set_status_choice(st, v); }));
  // The date matters only to a status change, so it is hidden while the status is unchanged.
  if (!f.status_choice.empty()) {
    add_caption_text(c, body, languages::ui_text(kEffectiveDate));
    wellbeing::add_text_input(c, body, "YYYY-MM-DD", f.effective_date,
                              with_state(weak, [](HabitManageDialogState& st, const std::string& v) { set_effective_date(st, v); }));
    add_caption_text(c, body, languages::ui_text(kHistoryPreserved));
  }
  // The policy in force is normally one of the options, so two or more means that a later one is
  // scheduled. With just the current one there is nothing to list.
  if (auto options = scheduled_policy_options(f.loaded_habit); options.size() >= 2) {
    std::vector<ib::InputOption> shown;
    // The pair holds the uuid first, while the input option takes the label first.
    for (auto& [uuid, label] : options) shown.push_back({label, uuid});
    // For reading only: the policy in force today is preselected, and choosing another changes
    // nothing in the form.
    wellbeing::add_select(c, body, dialog->overlay, languages::ui_text(kScheduled), std::move(shown),
                          cw::effective_policy_today(f.loaded_habit).policy.uuid, [](const std::string&) {});
  }
}

}  // namespace qim_app_shared::pages::wellbeing_manage

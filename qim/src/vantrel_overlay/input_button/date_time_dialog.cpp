/*
 * Builds the date-time and the date dialog from one shared routine that differs by a single flag.
 * The picked value lives in a shared cell: the wheels, or content from an installed maker, write
 * to it, and the Set button turns it into a result for the callback. The all-day switch works the
 * same way through its own shared flag. The maker and its width rule are process-wide settings, so
 * they must be installed before a dialog is opened to affect its width, and before its body is
 * built to affect its content.
 */
#include "vantrel_overlay/input_button/date_time_dialog.h"

#include <algorithm>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/input_button_texts.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

namespace vc = vantrel_controller;
namespace dtp = vantrel_date_time_picker;
using vantrel_overlay::dialog::DialogBodyContext;
using vantrel_overlay::dialog::DialogBodyHook;
using vantrel_overlay::runtime::OverlayHandle;
using vantrel_overlay::runtime::OverlayId;
using vantrel_overlay::runtime::VantrelController;

// Logical px. Used for the date dialog, and for the date-time dialog while no width rule is
// installed.
constexpr float kDialogWidth = 380.0f;
constexpr float kPickerHeight = 156.0f;
constexpr float kPadding = 12.0f;

// A function-local static is built on first use, so a maker can be installed even during another
// file's static initialisation.
DateTimeContentMaker& content_maker() {
  static DateTimeContentMaker maker;
  return maker;
}

DateTimeWidthRule& width_rule() {
  static DateTimeWidthRule rule;
  return rule;
}

// The casts are required: the parts are unsigned, and brace initialisation rejects a narrowing
// conversion to the signed fields.
dtp::DateTimeValue as_value(const DateTimeParts& p) {
  return {p.year, static_cast<std::int32_t>(p.month), static_cast<std::int32_t>(p.day),
          static_cast<std::int32_t>(p.hour), static_cast<std::int32_t>(p.minute)};
}

// Date wheels over time wheels, and the all-day switch when the field has one.
DialogBodyHook wheels_content(OverlayHandle&, VantrelController& c, DialogBodyContext& ctx,
                              const DateTimeContentState& state) {
  vantrel_flex::FlexLayout layout;
  layout.spacing = 10.0f;
  layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
  // The column takes the place of the content host and keeps its id, so the pickers and the switch
  // below are inserted under that same id.
  const WidgetId column = ctx.content_host;
  vc::controller_replace_widget(c, column, std::make_unique<vantrel_flex::VantrelColumn>(layout));
  *ctx.main_widget = column;
  vc::LayoutProps fixed;
  // Equal minimum and maximum pin each picker's height, which the body height computed at the end
  // relies on.
  fixed.min_height = fixed.max_height = kPickerHeight;
  std::vector<dtp::DateTimePickerMode> modes{dtp::DateTimePickerMode::Date};
  if (!state.date_only) modes.push_back(dtp::DateTimePickerMode::Time24);
  for (auto mode : modes) {
    auto picker = std::make_unique<dtp::VantrelDateTimePicker>(mode);
    // The starting value is set before on_change is attached, so presetting the wheels cannot
    // write to the result cell.
    picker->set_value(as_value(state.initial));
    picker->on_change = std::make_shared<dtp::DateTimeChange>(
        [result = state.result, mode](const dtp::DateTimeValue& v, dtp::DateTimePickerMode) {
          // Both pickers share one result cell, so each starts from the current parts and
          // overwrites just its own half. With 09:30 chosen, turning the date wheels to 14 March
          // leaves 09:30 in place; storing the whole `v` would replace it with this picker's own
          // idea of the time.
          DateTimeParts p = result->get();
          if (mode == dtp::DateTimePickerMode::Date) {
            p.year = v.year, p.month = static_cast<std::uint32_t>(v.month), p.day = static_cast<std::uint32_t>(v.day);
          } else {
            p.hour = static_cast<std::uint32_t>(v.hour), p.minute = static_cast<std::uint32_t>(v.minute);
          }
          result->set(p);
        });
    ctx.navigation.push_back(vc::controller_insert_child(c, column, {}, fixed, std::move(picker)));
  }
  if (state.link && state.all_day) {
    auto check = std::make_unique<vantrel_checkbox::VantrelCheckbox>(*state.all_day);
    check->label = state.link->all_day_text;
    // Writes to the flag that the Set action reads, so the last state of the switch is what gets
    // reported.
    check->on_change = [cell = state.all_day](bool on) { *cell = on; };
    ctx.navigation.push_back(vc::controller_insert_child(c, column, {}, {}, std::move(check)));
  }
  const float wheels = static_cast<float>(modes.size());
  // One 10 px gap lies between neighbouring children, matching the column's spacing. Date and time
  // wheels give 2 * 156 + 10 = 322; an all-day switch with a row height of 44 adds 54, making 376.
  // The date dialog without a switch needs just 156.
  ctx.cells->body_height = wheels * kPickerHeight + 10.0f * (wheels - 1.0f) + (state.link ? 10.0f + state.row_height : 0.0f);
  ctx.cells->height_exact = false;
  return {};
}

// Keeps its own copy of the state, but the pointers inside still lead to the cells the Set action
// holds, which is how choices made in the body reach the result. The maker is looked up when the
// body is built, not when the dialog is requested.
class DateTimeBody final : public vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  explicit DateTimeBody(DateTimeContentState state) : m_state(std::move(state)) {}
  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override {
    if (content_maker()) return content_maker()(handle, c, ctx, m_state);
    return wheels_content(handle, c, ctx, m_state);
  }

 private:
  DateTimeContentState m_state;
};

}  // namespace

void set_date_time_content_maker(DateTimeContentMaker maker, DateTimeWidthRule width) {
  content_maker() = std::move(maker);
  // Tests the stored maker, so it must follow the assignment above. Without a maker the given
  // width rule is discarded, since the built-in wheels are laid out for the default width.
  width_rule() = content_maker() ? std::move(width) : DateTimeWidthRule{};
}

// Without a link, all_day_linked stays false and `chosen` stays 0, so check the flag before using
// `chosen`. The time of day is reported even when the switch is on.
DateTimeResult date_time_result(const DateTimeContentState& state) {
  const DateTimeParts p = state.result ? state.result->get() : state.initial;
  DateTimeResult r{p.year, p.month, p.day, p.hour, p.minute, false, 0};
  if (state.link) {
    r.all_day_linked = true;
    r.chosen = state.all_day && *state.all_day ? state.link->all_day_a : state.link->all_day_b;
  }
  return r;
}

namespace {

void open_picker_dialog(const OverlayHandle& overlay, std::string title, DateTimeParts initial,
                        std::shared_ptr<bool> applied, std::optional<AllDayChoice> all_day, std::any companion,
                        std::shared_ptr<void> extra, DateTimeCallback callback, bool date_only) {
  DateTimeContentState state;
  state.date_only = date_only;
  // Seeded with the initial value, so pressing Set without touching a wheel reports that value.
  state.result = std::make_shared<LockedCell<DateTimeParts>>(initial);
  if (all_day) {
    state.link = all_day->link;
    state.all_day = std::make_shared<bool>(all_day->initial != 0);
  }
  state.companion = std::move(companion);
  state.extra = std::move(extra);
  state.initial = initial;
  state.row_height = std::max(vantrel_theme::theme().row_height, 1.0f);

  vantrel_overlay::dialog::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  float width = kDialogWidth;
  // The companion has already been moved into the state, so the rule must read it from there. A
  // result below 1 is raised to 1.
  if (!date_only && width_rule()) width = std::max(width_rule()(state.companion), 1.0f);
  content.explicit_size = std::array<float, 2>{width, 0};
  content.max_size = std::array<float, 2>{width, 0};
  content.min_size.reset();
  content.padding = vantrel_overlay::runtime::Insets{kPadding, kPadding, kPadding, kPadding};
  const InputButtonTexts texts = InputButtonTexts::for_ui_language();
  vantrel_overlay::dialog::DialogButton cancel;
  cancel.label = std::string(texts.cancel);
  cancel.closes = true;
  vantrel_overlay::dialog::DialogButton set;
  set.label = std::string(texts.set);
  set.is_default = true;
  // Captures the state by copy, sharing the cells with the body. `closes` is left unset because
  // the action closes the dialog itself, after the callback has run and `applied` has been set;
  // `applied` therefore turns true only once the callback has returned.
  set.action = [state, callback, applied](OverlayHandle& handle, OverlayId id, WidgetId) {
    const DateTimeResult result = date_time_result(state);
    if (callback) callback->call(result);
    if (applied) *applied = true;
    vantrel_overlay::runtime::overlay_close(handle, id);
  };
  content.buttons = {std::move(cancel), std::move(set)};
  content.has_buttons = true;
  // The state may be moved only now: the Set action above has to copy it first, or it would hold
  // null cells and report the initial value.
  content.body = std::make_shared<DateTimeBody>(std::move(state));
  vantrel_overlay::dialog::overlay_open_dialog(overlay, vantrel_overlay::dialog::application_dialog_spec(),
                                               std::move(content));
}

}  // namespace

void open_date_time_dialog(const OverlayHandle& overlay, std::string title, DateTimeParts initial,
                           std::shared_ptr<bool> applied, std::optional<AllDayChoice> all_day, std::any companion,
                           std::shared_ptr<void> extra, DateTimeCallback callback) {
  open_picker_dialog(overlay, std::move(title), initial, std::move(applied), std::move(all_day), std::move(companion),
                     std::move(extra), std::move(callback), false);
}

// Passes date_only as true, which drops the time wheels and skips the width rule.
void open_input_dialog(const OverlayHandle& overlay, std::string title, DateTimeParts initial,
                       std::shared_ptr<bool> applied, std::optional<AllDayChoice> option, std::any companion,
                       std::shared_ptr<void> extra, DateTimeCallback callback) {
  open_picker_dialog(overlay, std::move(title), initial, std::move(applied), std::move(option), std::move(companion),
                     std::move(extra), std::move(callback), true);
}

}  // namespace qim::vantrel_widgets::vantrel_input_button

#pragma once
// What the date and date-time pickers of the event form show: a month
// selector for the date (with the event's range when the field is linked to
// the event), the hour and minute beside it, "Also move end date" on the
// start of an existing event, the option switch (the repeat end's "Forever")
// and a note when the times are fixed; with the sizes the rows ask for.

#include <any>
#include <array>
#include <memory>
#include <optional>

#include "base/locked_cell.h"
#include "pages/event_editor/event_form/picked_time.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"

namespace qim_app_shared::pages::event_editor {

/// The event's dates a picker shows and may move.
struct PickerLink {
  std::array<float, 3> colour{};
  std::shared_ptr<qim::LockedCell<LinkRange>> range;
  /// The end date the picker opened with.
  std::optional<LocalDateTime> opened_end;
  /// Present only on the start of an existing event: the checkbox's state.
  std::shared_ptr<qim::LockedCell<bool>> move_end;
  TimeRole role = TimeRole::Start;
};

/// What the event form hands the date-time dialog beside the picked value.
struct PickerCompanion {
  bool times_editable = true;
  std::optional<PickerLink> link;
};

/// The rows a picker shows, with what could be measured of them.
struct PickerRows {
  bool date_only = false;
  bool checkbox = false;
  std::optional<float> checkbox_height;  // measured content height
  bool option = false;
  float control_height = 40.0f;
  bool note = false;
  std::optional<float> note_height;
};

/// The height the picker content asks for in a window `window_width`
/// logical units wide.
float picker_height_request(const PickerRows& rows, float window_width);

/// Where the rows go in the room the dialog gives the content.
struct PickerArrangement {
  float calendar_width = 0, time_width = 0, checkbox_height = 0;
  /// The calendar row's height in the given height; 0 hides the row.
  float calendar_height = 0;
  /// What the content asks for: every row at its own height.
  float height = 0;
};
/// `calendar_hidden`: an option that hides the calendar is on. Without a
/// given height the calendar row keeps its own height; with one it shrinks so
/// the rows fit (to 1 in the date dialog, to nothing beside the time picker).
PickerArrangement arrange_picker(const PickerRows& rows, float given_width, bool calendar_hidden,
                                 std::optional<float> given_height = std::nullopt);

/// "Also move end date" ticked or unticked: stores the state and moves the
/// linked range; nothing but the state when a cell cannot be read.
void move_end_checkbox_changed(const PickerLink& link, const LocalDateTime& picked, bool ticked);

/// The end date the Set action reports with the picked value.
std::optional<LocalDateTime> picker_reported_end(const PickerLink& link, const LocalDateTime& picked);

/// The date-time dialog's width: 520, room for the calendar beside the time.
float field_picker_dialog_width(const std::any& companion);

/// Builds the picker content of the date and the date-time dialog.
qim::vantrel_overlay::dialog::DialogBodyHook field_picker_content(
    qim::vantrel_overlay::runtime::OverlayHandle& handle, qim::vantrel_overlay::runtime::VantrelController& c,
    qim::vantrel_overlay::dialog::DialogBodyContext& ctx,
    const qim::vantrel_widgets::vantrel_input_button::DateTimeContentState& state);

/// Makes the date and date-time dialogs of the whole application show this
/// content.
void install_field_picker_content();

}  // namespace qim_app_shared::pages::event_editor

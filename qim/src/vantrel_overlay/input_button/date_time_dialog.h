#pragma once
// The dialogs in which the user picks a date and a time of day for a
// date-time field, or a date alone for a date field, usually opened from the
// field's value callback. The picked value stays in the dialog until "Set";
// Cancel and dismissing report nothing.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/locked_cell.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/input_button/input_value.h"

namespace qim::vantrel_widgets::vantrel_input_button {

struct DateTimeParts {
  std::int32_t year = 2026;
  std::uint32_t month = 1, day = 1, hour = 0, minute = 0;
  bool operator==(const DateTimeParts&) const = default;
};

struct DateTimeResult {
  std::int32_t year = 0;
  std::uint32_t month = 0, day = 0, hour = 0, minute = 0;
  bool all_day_linked = false;
  std::int32_t chosen = 0;  // all_day_a while the switch is on, else all_day_b
};

struct AllDayChoice {
  AllDayLink link;
  std::uint8_t initial = 0;  // the switch's starting state
};

/// What the dialog's content is built from.
struct DateTimeContentState {
  std::optional<AllDayLink> link;
  std::shared_ptr<bool> all_day;  // present with a link
  std::any companion;             // interpreted by the content maker only
  std::shared_ptr<LockedCell<DateTimeParts>> result;
  std::shared_ptr<void> extra;
  float content_width = 372.0f;  // logical px
  DateTimeParts initial;
  float row_height = 44.0f;
  bool date_only = false;  // the date dialog: no time of day to pick
};
using DateTimeContentMaker = std::function<vantrel_overlay::dialog::DialogBodyHook(
    vantrel_overlay::runtime::OverlayHandle&, vantrel_overlay::runtime::VantrelController&,
    vantrel_overlay::dialog::DialogBodyContext&, const DateTimeContentState&)>;

/// The date-time dialog's width (minimum and maximum) for the companion it
/// opens with; the date dialog is always 380 wide.
using DateTimeWidthRule = std::function<float(const std::any& companion)>;

/// Installs the builder of the dialog's content and, optionally, the width
/// its content needs; an empty maker restores the built-in date and time
/// wheels with an all-day switch.
void set_date_time_content_maker(DateTimeContentMaker maker, DateTimeWidthRule width = {});

using DateTimeCallback = std::shared_ptr<CallbackCell<const DateTimeResult&>>;

void open_date_time_dialog(const vantrel_overlay::runtime::OverlayHandle& overlay, std::string title,
                           DateTimeParts initial, std::shared_ptr<bool> applied, std::optional<AllDayChoice> all_day,
                           std::any companion, std::shared_ptr<void> extra, DateTimeCallback callback);

/// The date dialog: the same contract without a time of day, 380 logical px
/// wide; its content comes from the same maker, told `date_only`. The
/// reported hour and minute stay those of `initial`.
void open_input_dialog(const vantrel_overlay::runtime::OverlayHandle& overlay, std::string title,
                       DateTimeParts initial, std::shared_ptr<bool> applied, std::optional<AllDayChoice> option,
                       std::any companion, std::shared_ptr<void> extra, DateTimeCallback callback);

/// The Set action's result: the picked value (the initial one when nothing was
/// picked) with the all-day choice.
DateTimeResult date_time_result(const DateTimeContentState& state);

}  // namespace qim::vantrel_widgets::vantrel_input_button

#pragma once
// What an input button reports when its value is chosen or changes: one record
// per kind, each carrying the button's own binding cells so the receiver can
// read and write the field later.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_overlay/input_button/callback_cell.h"

namespace qim::vantrel_widgets::vantrel_input_button {

/// One choice of a select field: the text shown and the text stored.
struct InputOption {
  std::string label;
  std::string value;
  bool operator==(const InputOption&) const = default;
};

/// Ties a date-time field to an all-day switch: the text shown while the day
/// is all-day, and the application's codes for the two states.
struct AllDayLink {
  std::string all_day_text;
  std::int32_t all_day_a = 0;
  std::int32_t all_day_b = 0;
  std::uint8_t all_day_flag = 0;
  /// A picker dialog shows no calendar while the switch is on (a repeat end
  /// of "Forever" has no date to pick).
  bool hides_calendar = false;
};

namespace input_value {
struct Colour {
  FieldBinding binding;
  std::string text;
};
struct Toggle {
  FlagBinding toggle;
  bool value = false;
};
struct DateTime {
  bool with_time = false;
  bool all_day = false;
  std::int32_t chosen = 0;
  std::optional<AllDayLink> all_day_link;
  std::string label;
  std::string text;
  FieldBinding binding;
};
struct Telephone {
  FieldBinding binding;
  std::string number;
  std::string country;
  std::string calling_code;
  std::string national;
};
struct Select {
  FieldBinding binding;
  std::string title;
  std::string value;
  std::string value_label;
  std::vector<InputOption> options;
};
struct Number {
  std::int32_t value = 0, min = 0, max = 0, default_value = 0;
  std::string label;
  std::string unit;
  FieldBinding binding;
};
}  // namespace input_value

using InputValue = std::variant<input_value::Colour, input_value::Toggle, input_value::DateTime,
                                input_value::Telephone, input_value::Select, input_value::Number>;

using ValueCallback = SharedCallback<const InputValue&>;
using TapCallback = SharedCallback<>;

}  // namespace qim::vantrel_widgets::vantrel_input_button

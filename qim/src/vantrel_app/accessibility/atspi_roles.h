#pragma once
// The AT-SPI numbers and names of the widgets' roles and of the states the
// bridge reports, as the protocol fixes them.

#include <cstdint>
#include <string_view>

#include "vantrel_controller/widget/accessible.h"

namespace qim::vantrel_app::accessibility {

inline constexpr std::uint32_t kRoleApplication = 75;
inline constexpr std::uint32_t kRoleFrame = 23;

enum class AtspiState : std::uint8_t {
  Active = 1, Checked = 4, Editable = 7, Enabled = 8, Focusable = 11, Focused = 12, Modal = 16, MultiLine = 17,
  Pressed = 20, Selectable = 22, Selected = 23, Sensitive = 24, Showing = 25, SingleLine = 26, Visible = 30,
  Checkable = 41, ReadOnly = 43,
};

/// The protocol's number for the role.
std::uint32_t atspi_role(vantrel_widgets::AccessibleRole role);
/// The protocol's name for the role number ("push button").
std::string_view atspi_role_name(std::uint32_t role);

/// A state set as the protocol sends it: two 32-bit words.
struct AtspiStates {
  std::uint32_t words[2] = {0, 0};
  void set(AtspiState state) { words[std::uint8_t(state) / 32] |= 1u << (std::uint8_t(state) % 32); }
  bool has(AtspiState state) const { return words[std::uint8_t(state) / 32] & (1u << (std::uint8_t(state) % 32)); }
};

}  // namespace qim::vantrel_app::accessibility

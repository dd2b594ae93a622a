#pragma once
// A control's meaning in one record: the text it is called by, the icon it
// shows and what choosing it asks of the host. A bar button is built from
// its action and taps queue the action's effect as it stands, so what a
// button says and what it does cannot drift apart.

#include <optional>
#include <string_view>

#include "languages/text_id.h"
#include "ui_common/host_command.h"

namespace qim_app_shared::ui_common {

struct Action {
  /// Shown on text buttons and choosers; none for a button with only an icon.
  std::optional<languages::TextId> label;
  /// The icon catalogue's name, a literal (actions are copied freely); empty for a text button.
  std::string_view icon;
  HostCommand effect;

  bool operator==(const Action&) const = default;
};

}  // namespace qim_app_shared::ui_common

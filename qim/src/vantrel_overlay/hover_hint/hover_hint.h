#pragma once
// A control's hover hint: its short text (VantrelWidget::hover_hint) in a
// small box below the control, shown once the pointer has rested on it for a
// moment, for controls whose icon alone does not say what they do. It goes
// as soon as the pointer leaves the control, a button or key is pressed or
// the wheel turns, and after a press it stays away until the pointer has
// left that control. The window drives it from its pointer events and asks
// it, each turn of its loop, when it is next due.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_controller/widget/widget_types.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_overlay::hover_hint {

using vantrel_widgets::Instant;
using vantrel_widgets::WidgetId;

/// How long the pointer rests on a control before its hint shows.
inline constexpr std::chrono::milliseconds kRest{600};
/// Hints draw above every dialog and menu.
inline constexpr std::int32_t kHoverHintZBase = 3000;

/// The control whose hint the widget `id` shows: itself, or its nearest
/// ancestor with a hint; none when neither has one.
std::optional<WidgetId> hover_hint_owner(const vantrel_controller::VantrelController& c, std::optional<WidgetId> id);

class HoverHint {
 public:
  explicit HoverHint(runtime::OverlayHandle overlay) : m_overlay(std::move(overlay)) {}

  /// The pointer moved (after the controller took the move): a new control
  /// under it starts its rest, and so does a move on one whose hint is not
  /// shown yet.
  void pointer_moved(vantrel_controller::VantrelController& c, Instant now);
  /// A press, a key or the wheel: the hint goes, and the control under the
  /// pointer shows none until the pointer has left it.
  void dismiss();
  /// The pointer left the window.
  void pointer_left();
  /// Opens a hint whose rest is over, and closes one whose control went
  /// away or changed its text; answers when the next hint is due.
  std::optional<Instant> step(vantrel_controller::VantrelController& c, Instant now);
  /// The open hint's overlay entry.
  std::optional<runtime::OverlayId> shown() const { return m_shown; }

 private:
  void close();

  runtime::OverlayHandle m_overlay;
  std::optional<WidgetId> m_owner;  // the control under the pointer that has a hint
  std::string m_text;               // the text shown
  std::optional<Instant> m_due;
  std::optional<runtime::OverlayId> m_shown;
  bool m_held = false;  // pressed: no hint on this control until the pointer leaves it
};

}  // namespace qim::vantrel_overlay::hover_hint

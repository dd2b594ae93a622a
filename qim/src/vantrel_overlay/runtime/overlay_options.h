#pragma once
// What a caller states about an overlay entry when it opens one.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vantrel_overlay/runtime/overlay_placement.h"
#include "vantrel_widgets/painting/decoration.h"

namespace qim::vantrel_overlay::runtime {

using vantrel_theme::Rgba;

struct OverlayHandle;

/// A flag any thread may flip; while false the entry refuses to close or be replaced.
using CloseGate = std::shared_ptr<std::atomic<bool>>;

/// Asked on the UI thread, outside the runtime's lock, before Escape or a
/// barrier tap closes an entry; false keeps it open, and the owner may then ask
/// the user (say, whether to discard what was typed). Buttons are not asked.
using DismissCheck = std::function<bool(OverlayHandle&)>;

/// Asked on the UI thread, outside the runtime's lock, when the window is to
/// close: true while the entry holds what the user typed, which closing
/// would lose.
using UnsavedInput = std::function<bool()>;

/// The widget built as the entry's root.
enum class SurfaceKind : std::uint8_t { Container = 0, Surface = 1, Dialog = 2, ContextMenu = 3, DropdownMenu = 4 };

struct OverlaySpec {
  OverlayPlacement placement = Centred{};
  CloseGate close_gate;
  Rgba scrim_colour{};  // an alpha above 0 draws the barrier and fades it in
  vantrel_widgets::SurfaceStyle decoration;
  std::array<float, 4> corner_radii{};
  Insets padding;  // between the root's edges and the content host's
  std::uint8_t root_input_mode = 3;
  SurfaceKind surface_kind = SurfaceKind::Container;
  std::int32_t z_base = 1000;
  bool modal = false;
  bool dismiss_on_barrier_tap = false;
  bool dismissible = false;  // a target of overlay_dismiss_top (Escape)
  bool avoid_bottom_inset = false;
  DismissCheck dismiss_check;  // none: Escape and barrier taps close at once
  UnsavedInput unsaved_input;  // none: the entry holds nothing typed
  /// What closing the window would lose of that typed text, in the words
  /// of the entry's owner (say, what was entered in one event); empty:
  /// the window asks in general words.
  std::string unsaved_input_loss;
  /// What a screen reader calls a menu entry (a dropdown or a context
  /// menu), in the user's language: the dropdown's title, the name of the
  /// button that opened the menu; empty: the first label inside names it.
  std::string accessible_name;

  /// Whether the gate (if any) lets the entry close or be replaced now.
  bool gate_open() const { return !close_gate || close_gate->load(); }
  bool wants_barrier() const { return modal || dismiss_on_barrier_tap || scrim_colour[3] > 0.0f; }
};

/// The scrim of application dialogs.
inline constexpr Rgba kDialogScrim{0.05f, 0.08f, 0.12f, 0.42f};
/// Stacking bases.
inline constexpr std::int32_t kDialogZBase = 1000;
inline constexpr std::int32_t kHintZBase = 800;

}  // namespace qim::vantrel_overlay::runtime

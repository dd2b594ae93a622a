#pragma once
// Root surface of a dropdown menu entry: it unrolls from one edge over 100 ms,
// its outline and content uncovered by a growing band.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelOverlayBarrier/reveal_timing.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_overlay::runtime::menu_surface {

using namespace vantrel_widgets;

class DropdownMenuSurface final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_overlay::runtime::menu_surface::DropdownMenuSurface";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// `reveal_down`: hangs from the top edge; otherwise grows from the bottom edge.
  DropdownMenuSurface(SurfaceStyle decoration, std::array<float, 4> radii, bool reveal_down, Instant now);

  SurfaceStyle decoration;
  std::array<float, 4> radii{};
  RevealClock reveal;
  float progress = 0.0f;
  bool reveal_down = true;
  /// In the user's language: what the list chooses (a dropdown's title).
  std::string accessible_name;

  /// The uncovered part of `local` at the current progress.
  Rect revealed_band(const Rect& local) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  AccessibleNode accessible() const override { return {.role = AccessibleRole::Menu, .name = accessible_name}; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
  Rect content_rect(const Rect& local, const LayoutContext& ctx) const override;
  Rect child_clip_rect(const Rect& local, WidgetId child, const LayoutContext& ctx) const override;
  bool is_animating() const override { return reveal.deadline.has_value(); }
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override { return reveal.deadline; }
};

}  // namespace qim::vantrel_overlay::runtime::menu_surface

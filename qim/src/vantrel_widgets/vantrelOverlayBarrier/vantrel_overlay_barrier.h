#pragma once
// The full-window layer under an overlay entry: it dims the page, swallows
// taps and, with a tap action, closes its entry. It fades in once.

#include <functional>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelOverlayBarrier/reveal_timing.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_overlay_barrier {

class VantrelOverlayBarrier final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_overlay_barrier::VantrelOverlayBarrier";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// With a visible scrim (alpha above 0) the barrier starts transparent and
  /// fades in from `now`'s first tick; otherwise it is fully opaque at once.
  VantrelOverlayBarrier(vantrel_theme::Rgba scrim, Instant now);

  std::function<void()> tap_action;
  /// Whether the roots beneath take no keys while this one takes presses
  /// (a drawer's scrim); an overlay entry's barrier leaves that to its
  /// entry being modal.
  bool keeps_keys = false;
  vantrel_theme::Rgb colour{};
  float alpha = 0.0f;
  RevealClock fade;
  float opacity = 1.0f;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Barrier; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool is_animating() const override { return fade.deadline.has_value(); }
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override { return fade.deadline; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool holds_keys() const override { return keeps_keys; }
};

}  // namespace qim::vantrel_widgets::vantrel_overlay_barrier

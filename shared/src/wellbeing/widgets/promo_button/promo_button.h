#pragma once
// A tappable picture with a caption on it, 100 px high, offering a preset.
// Enter and Space activate it as a tap does.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_image {
struct RgbaImage;  // shared, already decoded
}

namespace qim::vantrel_widgets::wellbeing::promo_button {

class VantrelWellbeingPromoButton final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::wellbeing::promo_button::VantrelWellbeingPromoButton";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::string caption;
  std::shared_ptr<const vantrel_image::RgbaImage> picture;
  std::function<void()> on_activate;
  /// Copied into the caption's alignment and wrap style bytes: where on the picture it sits.
  std::array<std::uint8_t, 2> caption_placement{2, 0};

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override { return 100.0f; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool key_action(KeyAction action) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool press_hint() const override { return true; }
  bool cancel_press_on_drag() const override { return true; }
  bool allows_press_cancel(float, float) const override { return true; }
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  bool focus_on_press() const override { return true; }

 private:
  bool activate();
};

}  // namespace qim::vantrel_widgets::wellbeing::promo_button

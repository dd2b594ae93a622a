#pragma once
// A small round question-mark button beside a field; a tap shows the help text
// of its topic in the current language through the shared registry.

#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelHelper/help_registry.h"
#include "vantrel_widgets/widget/press_state.h"
#include "vantrel_widgets/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_widgets::vantrel_helper {

class VantrelHelperButton final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_helper::VantrelHelperButton";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::string_view kHelpIcon = "vantrelhelper-help";

  /// The helper surface, overlays and tint from the current theme.
  VantrelHelperButton(std::string topic, HelpRegistryRef registry, float size = 20.0f, float icon_size = 12.0f);

  std::string topic;
  HelpRegistryRef registry;
  const vantrel_icon::IconSource* icon = nullptr;
  SurfaceStyle surface;
  std::optional<SurfaceStyle> hovered_surface, pressed_surface;
  Rgba hover_overlay{}, pressed_overlay{};
  std::uint32_t icon_tint = 0;
  std::optional<std::uint32_t> hovered_tint, pressed_tint;
  float size, icon_size;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float, const LayoutContext&) override { return size; }
  std::optional<float> intrinsic_width(const LayoutContext&) override { return size; }
  std::optional<float> preferred_height() const override { return size; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext&) override {
    return m_press.down(local.contains(x, y));
  }
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext&) override {
    return m_press.moved(local.contains(x, y));
  }
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext&) override {
    return m_press.hover(local.contains(x, y));
  }
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return m_press.cancel(); }
  std::uint8_t pointer_hover(float x, float y, const Rect& local, const LayoutContext&) override {
    return local.contains(x, y) ? 1 : 0;
  }
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext&) override {
    m_press.up(local.contains(x, y));
    return false;
  }
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t) override {
    return pointer_down(x, y, local, ctx);
  }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      std::uint8_t) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t) override {
    return pointer_up(x, y, local, ctx);
  }
  bool pointer_leave() override { return m_press.leave(); }

 private:
  PressState m_press;
};

}  // namespace qim::vantrel_widgets::vantrel_helper

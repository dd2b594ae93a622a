#pragma once
// A small round question-mark button beside a field; a tap shows the help text
// of its topic in the current language through the shared registry.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelHelper/help_registry.h"
#include "vantrel_controller/widget/pressable_leaf.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_widgets::vantrel_helper {

class VantrelHelperButton final : public PressableLeaf {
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
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float, const LayoutContext&) override { return size; }
  std::optional<float> intrinsic_width(const LayoutContext&) override { return size; }
  std::optional<float> preferred_height() const override { return size; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  /// A Tab stop, ringed while it has the focus; Enter or Space shows the help.
  bool is_focusable() const override { return true; }
  bool set_focused(bool focused) override { return std::exchange(m_focused, focused) != focused; }
  bool focused() const { return m_focused; }
  /// A button named by the help it shows, in the registry's language.
  AccessibleNode accessible() const override {
    AccessibleNode node{.role = AccessibleRole::PushButton};
    if (const auto entry = registry ? registry->find(topic) : std::nullopt; entry && entry->text)
      node.name = entry->text->text;
    return node;
  }

 private:
  bool m_focused = false;
};

}  // namespace qim::vantrel_widgets::vantrel_helper

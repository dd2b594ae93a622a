#pragma once
// Wraps any widget to make it tappable: every tap inside flips the selected
// flag and calls the tap callback; with highlight on, a selected clickbox
// draws the theme's highlight behind its content.

#include <functional>
#include <memory>
#include <utility>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_clickbox {

class VantrelClickbox final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_clickbox::VantrelClickbox";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit VantrelClickbox(std::unique_ptr<VantrelWidget> content) : content(std::move(content)) {}

  std::function<void(const Rect&, const LayoutContext&)> on_tap;
  std::unique_ptr<VantrelWidget> content;
  bool selected = false;
  bool highlight = false;
  bool focused = false;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  /// A push button named by what it wraps.
  AccessibleNode accessible() const override;
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  /// One that acts on a tap is a stop of the keys, ringed while focused;
  /// Enter on it does what a tap does.
  bool is_focusable() const override { return static_cast<bool>(on_tap); }
  bool set_focused(bool focus) override { return std::exchange(focused, focus) != focus; }
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  ViewportChange repaint_on_viewport_change() const override;
};

}  // namespace qim::vantrel_widgets::vantrel_clickbox

#pragma once
// A neutral node: its children keep their requested rectangles, and it can
// carry one unmounted widget that it draws in its own place.

#include <memory>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_container {

class VantrelContainer final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_container::VantrelContainer";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  VantrelContainer() = default;
  /// The container owns `inner`, draws it and asks it about viewport changes; nothing else reaches it.
  explicit VantrelContainer(std::unique_ptr<VantrelWidget> inner) : inner(std::move(inner)) {}

  std::unique_ptr<VantrelWidget> inner;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  ViewportChange repaint_on_viewport_change() const override {
    return inner ? inner->repaint_on_viewport_change() : ViewportChange{};
  }
};

}  // namespace qim::vantrel_widgets::vantrel_container

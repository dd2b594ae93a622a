#pragma once
// A passive bubble with a short text and an arrow pointing at an anchor
// widget. It fills the area it is given, takes no input, and draws only the
// bubble, so taps reach what lies below.

#include <string>

#include "vantrel_widgets/vantrelHintBubble/hint_bubble_layout.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_hint_bubble {

class VantrelHintBubble final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_hint_bubble::VantrelHintBubble";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::string text;
  Rect anchor;  // window coordinates; a zero rectangle is allowed
  HintMargins margins;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void on_arranged(const Rect& rect, const LayoutContext&) override { m_rect = rect; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;

 private:
  Rect m_rect;  // where the controller last placed the widget
};

}  // namespace qim::vantrel_widgets::vantrel_hint_bubble

#pragma once
// A ring of dots that animates while shown: the controller repaints it at the
// deadline it asks for, three times per dot step; while another program's
// dialog covers the window (base/outside_dialog.h), once every few steps.

#include <functional>

#include "vantrel_widgets/painting/spinner_dots.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_spinner {

class VantrelSpinner final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_spinner::VantrelSpinner";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit VantrelSpinner(SpinnerStyle style = {}) : style(style) {}

  SpinnerStyle style;
  /// The monotonic clock deadlines are measured from; tests install their own.
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override {
    paint_spinner_dots(style, out, local, ctx);
  }
  std::optional<Instant> next_deadline() const override;

  /// A third of the period, but at most about 120 repaints a second.
  static std::chrono::nanoseconds redraw_interval(std::chrono::nanoseconds period);
  /// Behind another program's dialog: the fewest whole periods that make at
  /// most 8 repaints a second. Nobody watches the ring closely then, and each
  /// repaint is a frame.
  static std::chrono::nanoseconds waiting_redraw_interval(std::chrono::nanoseconds period);
};

}  // namespace qim::vantrel_widgets::vantrel_spinner

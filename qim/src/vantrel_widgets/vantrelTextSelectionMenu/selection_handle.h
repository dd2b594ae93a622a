#pragma once
// The drag handle at one end of a text selection while the selection overlay
// is open: a rounded knob with one sharp corner on the selection end. A drag
// is kept as a pending move that the controller collects and hands to the
// text widget owning the selection; the handle never changes the selection.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_text_selection_menu {

enum class HandleEnd : std::uint8_t { Start = 0, End = 1 };
/// Where the knob sits relative to the selection end.
enum class KnobSide : std::uint8_t { Above = 0, Below = 1 };

class VantrelTextSelectionHandleWidget final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_text_selection_menu::VantrelTextSelectionHandleWidget";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// A handle of the overlay: deferred moves, no callbacks, styled from the current theme.
  VantrelTextSelectionHandleWidget(WidgetId owner, HandleEnd end, std::shared_ptr<KnobSide> side_cell);

  bool deferred_moves = true;
  WidgetId owner = 0;
  std::optional<DragTarget> pending;
  std::shared_ptr<KnobSide> knob_side_cell;  // written by the overlay every frame
  std::function<void(std::uint8_t)> on_drag_start;
  std::function<void(std::uint8_t, float, float)> on_drag_move;
  std::function<void(std::uint8_t)> on_drag_end;
  WidgetDecoration decoration;
  Rgba fill{};
  float corner_radius = 8.0f;  // logical px
  HandleEnd end = HandleEnd::Start;
  KnobSide default_knob_side = KnobSide::Below;
  bool dragging = false;

  /// The knob: the quarter of `local` beside the end point on the handle's side.
  Rect knob_rect(const Rect& local) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<DragTarget> take_drag_target() override { return std::exchange(pending, std::nullopt); }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  CursorKind pointer_hover(float, float, const Rect&, const LayoutContext&) override { return CursorKind::Text; }
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton button) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool pointer_leave() override;

 private:
  KnobSide side() const { return knob_side_cell ? *knob_side_cell : default_knob_side; }
  bool release();
};

}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu

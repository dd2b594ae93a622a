#pragma once
// The cropper widget: the controller draws it, places its slot widgets and
// routes pointer input to it; all it knows lives in the shared state.

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

/// Page widgets that take the places of Select, Reset, Snap and Fill.
using CropperSlotWidgets = std::array<std::optional<WidgetId>, 4>;

class VantrelImageCropper : public AnyButtonAsPointer {
 public:
  VantrelImageCropper(ImageCropperConfig config, ImageCropperHandle handle);

  /// The page keeps this cell and writes its slot widgets' ids into it.
  std::shared_ptr<CropperSlotWidgets> slot_widgets() const { return m_slots; }
  /// Tests pass their own clock; the steady clock otherwise.
  void set_clock(std::function<Instant()> clock) { m_clock = std::move(clock); }
  /// Called by the host after every frame: takes in a finished output and,
  /// once the encoding screen was drawn, hands it to the completion callback
  /// (after the state is released, so the callback may use the cropper).
  /// True asks for another frame.
  bool poll_after_frame();
  const ImageCropperConfig& config() const { return m_config; }

  WidgetTypeId type_id() const override;
  WidgetClass widget_class() const override { return WidgetClass::Heavy; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override;
  void on_arranged(const Rect& rect, const LayoutContext& ctx) override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override;
  bool take_redraw_request() override;
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  bool wants_direct_wheel() const override { return true; }
  void wheel_pointer(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;

  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;

  /// The answers to the controller's "clear pointer state": whether a drag
  /// or a pressed control was active.
  bool clear_pointer_state();

 private:
  ImageCropperConfig m_config;
  ImageCropperHandle m_handle;
  std::shared_ptr<CropperSlotWidgets> m_slots = std::make_shared<CropperSlotWidgets>();
  std::array<float, 2> m_position{};
  std::function<Instant()> m_clock;
};

}  // namespace qim::vantrel_widgets::vantrel_image_cropper

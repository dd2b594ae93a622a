#pragma once
// The interactive picture frame: a rounded surface showing one picture under
// one of four fit rules (or a placeholder text), a veil and spinner while the
// owner loads, a fade-in for each new picture, small icon buttons in the
// corners, and on request the picture in the overlay's full-window view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_image/rgba_image.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelButton/button_style.h"
#include "vantrel_controller/widget/pressable_leaf.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_widgets::vantrel_image_box::api {

using Image = std::shared_ptr<const qim::vantrel_image::RgbaImage>;

enum class ImageBoxFit : std::uint8_t { Contain = 0, Cover = 1, Stretch = 2, Natural = 3 };

struct ImageBoxControl {
  std::string icon_name;
  const vantrel_icon::IconSource* icon = nullptr;  // the catalog entry of that name, if any
  std::function<void()> action;
  bool visible = true;
  std::uint8_t corner = 0;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
};

/// Where the picture is drawn and which part of the texture shows.
struct PictureGeometry {
  Rect rect;                          // window units, relative to the box's centre
  std::array<float, 4> uv{0, 0, 1, 1};  // left, top, right, bottom
};

/// The drawn rectangle of an `iw` × `ih` picture in `box` under `fit`.
PictureGeometry fit_picture(ImageBoxFit fit, std::uint32_t iw, std::uint32_t ih, const Rect& box,
                            const LayoutContext& ctx, std::array<float, 2> focal_point);

class VantrelImageBox final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_image_box::api::VantrelImageBox";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::chrono::milliseconds kWait{110}, kFade{180};

  VantrelImageBox() = default;

  std::optional<std::size_t> hover, pressed;
  std::vector<ImageBoxControl> controls;
  std::optional<std::string> placeholder;
  std::optional<float> full_view_aspect;
  std::optional<Rgba> background;
  std::optional<float> text_size;
  std::optional<Rgba> veil_colour;
  std::optional<Rgba> spinner_colour;
  std::optional<Rgba> spinner_tail_colour;
  std::optional<float> spinner_size;
  std::optional<vantrel_button::ButtonStyle> control_style;
  std::optional<WidgetDecoration> surface_decoration;
  std::optional<std::uint32_t> tint;
  std::optional<std::uint32_t> placeholder_colour;
  std::optional<Instant> loading_since, loading_fade_since, image_since;
  Image image;
  std::array<float, 2> focal_point{0.5f, 0.5f};
  std::optional<vantrel_overlay::runtime::OverlayHandle> overlay;
  std::array<float, 2> full_view_min_size{200, 200};
  std::array<float, 2> full_view_max_size{400, 400};
  std::array<float, 4> full_view_padding{};
  bool opens_full_view = false;
  bool loading = false;
  ImageBoxFit fit = ImageBoxFit::Cover;
  /// What a screen reader calls the picture (a person's picture, a banner),
  /// in the user's language; empty for one that only decorates, such as a
  /// face beside the name it belongs to, which assistive technology is not shown.
  std::string accessible_name;
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  /// True when anything changed; the same picture again (or equal pixels) starts no fade.
  bool set_image(Image next);
  bool set_loading(bool on);
  bool set_focal_point(float x, float y);
  void add_control(std::string icon_name, std::uint8_t corner, std::function<void()> action, bool visible);
  void set_control_visible(std::string_view icon_name, bool visible);
  /// The control under a point (local), last added first; none while the spinner shows.
  std::optional<std::size_t> hit_control(float x, float y, const Rect& local, const LayoutContext& ctx) const;
  /// Rectangles (local) of the visible controls, by control index.
  std::vector<std::optional<Rect>> control_rects(const Rect& local, const LayoutContext& ctx) const;
  float loading_opacity(Instant now) const;
  /// Fade-in progress u, 0 to 1 (1 without a running fade).
  float fade_progress(Instant now) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  AccessibleNode accessible() const override {
    if (accessible_name.empty()) return {};  // decoration: left out of the tree
    return {.role = AccessibleRole::Image, .name = accessible_name};
  }
  std::optional<Instant> next_deadline() const override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return clear_pointer_state(); }
  bool clear_pointer_state();

 private:
  bool fade_complete(Instant now) const;
  void open_full_view() const;
};

}  // namespace qim::vantrel_widgets::vantrel_image_box::api

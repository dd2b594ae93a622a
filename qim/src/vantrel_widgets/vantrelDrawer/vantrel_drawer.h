#pragma once
// A panel attached to one edge of the window: a rounded surface with optional
// pictures, an optional header and a dismiss button in its top inner corner.
// Its content widgets are ordinary children. Sliding it in and out is the
// shell's: the drawer only draws and arranges. The dismiss button is built
// and mounted by the drawer's layout callback, which also hides the drawer
// once a close was requested.

#include <functional>
#include <optional>
#include <vector>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelButton/button_style.h"
#include "vantrel_widgets/vantrelDrawer/drawer_geometry.h"
#include "vantrel_widgets/vantrelDrawer/drawer_picture.h"
#include "vantrel_widgets/vantrelDrawer/drawer_shared.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;  // catalogue icons live for the whole run
}

namespace qim::vantrel_widgets::vantrel_drawer {

/// Which scroll the drawer hands to its scroll handler.
enum class DrawerScroll : std::uint8_t { Wheel = 0, Drag = 1 };
using DrawerScrollHandler = std::function<bool(DrawerScroll kind, float delta, const LayoutContext& ctx)>;

/// The dismiss button's configuration, carried to the layout callback.
struct DismissConfig {
  const vantrel_icon::IconSource* icon = nullptr;
  vantrel_button::ButtonStyle style;
  float icon_box = 28.0f;         // logical px
  float icon_inner_size = 16.0f;  // logical px
  float button_size = 44.0f;      // logical px
  float margin = 8.0f;            // logical px
  bool show = true;
  /// What a screen reader calls the icon-only button, in the user's language.
  std::string name;
};

class VantrelDrawer final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_drawer::VantrelDrawer";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// A drawer on `side` in the current theme: opaque surface colour, the
  /// "qim-drawer-dismiss" icon on a bordered button, dismiss button shown.
  explicit VantrelDrawer(DrawerSide side = DrawerSide::FromRect);

  std::optional<WidgetId> dismiss_button;  // written by the layout callback
  std::optional<WidgetId> header;
  std::vector<DrawerPicture> pictures;
  std::optional<WidgetDecoration> decoration;  // absent: 1 px separator border with the side's radii
  DrawerSharedRef shared = std::make_shared<DrawerShared>();
  Rgba surface_colour{};
  Rgba separator_colour{};  // read from the theme when built
  DrawerScrollHandler scroll_handler;
  DismissConfig dismiss;
  bool changed = true;  // the dismiss button must be rebuilt at the next layout
  DrawerSide side = DrawerSide::FromRect;

  /// Call after changing the configuration: rebuilds the dismiss button and redraws.
  void reconfigure() { changed = m_redraw = true; }
  /// The side used for drawing and placing, `side` or the one read off the last arranged rectangle.
  DrawerSide resolved_side() const { return resolve_drawer_side(side, m_window_rect); }
  /// The corner radii in logical px, top-left first: the decoration's or the side's.
  std::array<float, 4> logical_radii() const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
  void on_arranged(const Rect& rect, const LayoutContext& ctx) override;
  bool tracks_position() const override { return true; }
  bool is_layout_container() const override { return true; }
  bool passes_scene_input() const override { return true; }
  bool absorbs_wheel() const override { return true; }
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  bool take_animation_request() override;
  bool take_redraw_request() override;
  std::optional<LayoutCallback> take_layout_callback() override;

 private:
  Rect m_window_rect{0.0f, 0.0f, 2.0f, 2.0f};
  bool m_redraw = false;
};

}  // namespace qim::vantrel_widgets::vantrel_drawer

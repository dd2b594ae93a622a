#pragma once
// The animated brand logo: the brand icon breaks into spinning tiles while a
// sphere of glyph particles, three orbits and the brand letters form around
// it, then an endless 20-second cycle of bands, captions and sparks. Its owner
// drives the clock (start, pause, resume); the pointer bends, pushes, ripples
// and spins the figure. Its frames come from deadlines at most 60 a second,
// however fast the display, so a faster display does not cost more.

#include <memory>
#include <optional>

#include "vantrel_image/rgba_image.h"
#include "animated_logo/logo_records.h"
#include "vantrel_controller/widget/vantrel_widget.h"
#include "vantrel_widgets/painting/sprite_layer.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim_app_shared::animated_logo {

using qim::vantrel_widgets::DisplayList;
using qim::vantrel_widgets::Instant;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::PointerButton;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::VantrelWidget;
using qim::vantrel_widgets::WidgetClass;
using qim::vantrel_widgets::WidgetTypeId;
using qim::vantrel_widgets::widget_type_id;

class AnimatedLogo final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim_app_shared::animated_logo::AnimatedLogo";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  AnimatedLogo();

  LogoFigure figure;  // particles, sparks and tiles of the current frame
  std::optional<LogoGlyphAtlas> atlas;
  std::shared_ptr<const qim::vantrel_image::RgbaImage> atlas_image;
  /// The icon the tiles cut up, drawn as a coverage mask (the icon's pixels, shared).
  std::shared_ptr<const qim::vantrel_image::RgbaImage> tile_mask;
  float atlas_scale = 0;
  std::array<float, 5> brand_offsets{};
  std::optional<Instant> started_at, paused_at;
  const qim::vantrel_icon::IconSource* brand_icon = nullptr;
  Vec2 pointer_target{}, pointer_smoothed{}, drag_velocity{};
  float spin_cos = 1, spin_sin = 0;
  Vec2 press_point{};
  float hover_level = 0, spin_angle = 0, spin_velocity = 0, idle_time = 2;
  bool pressed = false, tracking = false, interacting = false;
  float last_elapsed = 0;
  /// When the next frame is due while the clock runs (absent: at once).
  std::optional<Instant> next_frame;
  /// Counts atlas builds (diagnostics and tests).
  std::uint64_t atlas_builds = 0;

  // Clock control by the owner, every frame; each answers whether it changed anything.
  bool clock_start(Instant now);
  bool clock_pause(Instant now);
  bool clock_resume(Instant now);

  /// The interaction warp of a position in logo units.
  Vec2 warp(Vec2 p) const;
  /// Logo radius R in logical px for a widget of `local` size.
  static float radius(const Rect& local, const LayoutContext& ctx);

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Heavy; }
  std::string_view type_name() const override { return kTypeName; }
  /// The frame as one layer over the widget (and the brand icon beneath it
  /// while the icon shows whole).
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  /// The frame's quads, one a sprite, in drawing order: what the layer shows.
  void draw_quads(DisplayList& out, const Rect& local, const LayoutContext& ctx);
  /// The last frame's layer writes (for benchmarks).
  std::uint64_t layer_pixels_blended() const { return m_layer.pixels_blended(); }
  /// Whether the clock runs: started and not paused.
  bool running() const { return started_at && !paused_at; }
  /// The next frame while running; the controller steps the figure then.
  std::optional<Instant> next_deadline() const override;
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  // A release ends the press and the tracking; moves while pressed drag.
  bool pointer_up(float, float, const Rect&, const LayoutContext&) override { return clear(); }
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return drag(x, y, local, ctx);
  }
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return clear(); }
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return hover_update(x, y, local, ctx);
  }
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) override {
    return pointer_down(x, y, local, ctx);
  }
  bool button_up(float, float, const Rect&, const LayoutContext&, PointerButton) override { return clear(); }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return drag(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton) override {
    return drag(x, y, local, ctx);
  }
  bool pointer_leave() override { return leave(); }
  bool window_focus_changed(bool focused) override { return focused ? false : clear(); }

  bool clear();
  /// A drag survives the pointer leaving; otherwise tracking ends.
  bool leave();

 private:
  bool hover_update(float x, float y, const Rect& local, const LayoutContext& ctx);
  bool drag(float x, float y, const Rect& local, const LayoutContext& ctx);
  void common_update(Vec2 c, float k, bool spin);

  DisplayList m_quads;  // the last frame's quads, kept for their storage
  qim::vantrel_widgets::SpriteLayer m_layer;
};

}  // namespace qim_app_shared::animated_logo

// The cropper's render pass: takes in a finished pick or decode, lays the
// widget out, paints one of its screens and marks the encoding screen as
// drawn so a finished output may then be handed over.
//
// Sections: the pass · screens · image-screen parts.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/spinner_dots.h"
#include "vantrel_widgets/vantrelImageCropper/mod/cropper_image_list.h"
#include "vantrel_widgets/vantrelImageCropper/mod/cropper_palette.h"
#include "vantrel_widgets/vantrelImageCropper/mod/selection_overlay.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_layout.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_log.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

// What the paint functions share during one pass. It holds references, so it must not outlive the
// render call; painting into another list takes a second Paint with a different `out`.
struct Paint {
  DisplayList& out;
  const WidgetSpace& space;
  const ImageCropperState& s;
  const CropperLayout& layout;
  const CropperPalette& palette;
  const ImageCropperConfig& config;
  Rgba stage_colour;
};

Rgba with_alpha(Rgba c, float a) { return {c[0], c[1], c[2], a}; }

// Describes the picture relative to the box: the quad moves from widget pixels to the box's corner
// and the region covers the whole box. With a box of all zeros the quad stays in widget pixels and
// the region is empty, so such callers rely on the region being replaced later.
CropperImageRequest picture_request(const ImageCropperState& s, const CropBox& box, const CropFilter& filter,
                                    const std::array<CropPoint, 4>& quad) {
  CropperImageRequest r;
  r.image = s.preview;
  for (int k = 0; k < 4; ++k) r.quad[k] = {quad[k].x - box.x, quad[k].y - box.y};
  r.filter = crop_filter_matrix(filter);
  r.region = CropBox{0, 0, box.width, box.height};
  return r;
}

void nested(const Paint& p, DisplayList list, const CropBox& box, bool clip) {
  push_nested(p.out, std::move(list), p.space.to_units(box), {}, clip);
}

// ---- screens -----------------------------------------------------------------

void paint_busy(const Paint& p, const std::string& caption) {
  const float w = p.space.width(), h = p.space.height();
  cropper_paint_rect(p.out, p.space, {0, 0, w, h}, with_alpha(p.palette.screen_fill, 1), p.palette.surface_border, 1, 0);
  const float m = std::max(std::min({w, 54.0f, h}), 1.0f);
  // Centres the spinner, a 14 px gap and a 24 px caption as one block: at a height of 400 the
  // spinner starts at 154 and the caption at 222. A widget too low for the block starts it at the
  // top.
  const float t = std::max((h - (m + 14 + 24)) / 2, 0.0f);
  SpinnerStyle spinner;
  spinner.bright_colour = with_alpha(p.palette.accent, std::max(p.palette.accent[3], 0.95f));
  spinner.dim_colour = with_alpha(p.palette.accent, 0.2f);
  spinner.size = m;
  spinner.dot_size = 4.5f;
  spinner.ring_factor = 0.44f;
  paint_spinner_dots(spinner, p.out, p.space.to_units({0, t, w, m}), p.space.ctx);
  // The side margin is 15 % of the width up to 16 px, so 12 px at a width of 80.
  const float g = std::min(0.15f * w, 16.0f);
  cropper_paint_label(p.out, p.space, {g, t + m + 14, std::max(w - 2 * g, 1.0f), 24}, caption, 13,
                      p.palette.label_text, 1);
}

void paint_framework_button(const Paint& p, const CropBox& r, CropperControl kind, const char* label, bool active) {
  if (!(r.width > 0) || !(r.height > 0)) return;
  const bool pressed = p.s.pressed_control && p.s.pressed_control->kind == kind;
  const bool hovered = p.s.hovered_control && p.s.hovered_control->kind == kind;
  // An active tool looks pressed, and pressed wins over hovered.
  const Rgba fill = active || pressed ? p.palette.pressed_fill : hovered ? p.palette.hover_fill : p.palette.button_fill;
  cropper_paint_rect(p.out, p.space, r, fill, p.palette.stroke, 1, 6);
  // The label box is 8 px wider than the button on each side, which gives the text more room
  // before it is shrunk.
  cropper_paint_label(p.out, p.space, {r.x - 8, r.y + r.height / 2 - 7, r.width + 16, 14}, label, 9,
                      p.palette.label_text, 2);
}

void paint_text_button(const Paint& p, const CropBox& r, CropperControl kind, const char* label) {
  const bool pressed = p.s.pressed_control && p.s.pressed_control->kind == kind;
  const bool hovered = p.s.hovered_control && p.s.hovered_control->kind == kind;
  cropper_paint_rect(p.out, p.space, r, pressed ? p.palette.pressed_fill : hovered ? p.palette.hover_fill : p.palette.button_fill,
                     p.palette.stroke, 1, 8);
  cropper_paint_label(p.out, p.space, r, label, 13, p.palette.label_text, 2);
}

// Slots are read by fixed position, so the layout must keep them in the order Select, Reset, Snap,
// Fill, Cancel, OK. Locked edit tools are left out here just as hit testing skips them; Snap and
// Fill also need a picture.
void paint_toolbar(const Paint& p) {
  const auto& slots = p.layout.control_slots;
  if (!p.s.edit_tools_locked) {
    if (p.layout.show_select) paint_framework_button(p, slots[0].rect, CropperControl::Select, "Select", false);
    if (p.layout.show_edit_tools) paint_framework_button(p, slots[1].rect, CropperControl::Reset, "Reset", false);
    if (p.s.preview && p.layout.show_edit_tools) {
      paint_framework_button(p, slots[2].rect, CropperControl::Snap, "Snap", p.s.snap_enabled);
      paint_framework_button(p, slots[3].rect, CropperControl::Fill, "Fill", p.s.fill_pick_mode);
    }
  }
  if (p.layout.show_cancel) paint_text_button(p, slots[4].rect, CropperControl::Cancel, "Cancel");
  if (p.layout.show_ok) paint_text_button(p, slots[5].rect, CropperControl::Ok, "OK");
}

void paint_empty(const Paint& p) {
  const CropBox& st = p.layout.stage;
  cropper_paint_rect(p.out, p.space, st, p.stage_colour, {0, 0, 0, 0}, 0, 0);
  const float cy = st.y + st.height / 2;
  paint_surface_border(p.out, p.space.to_units({st.x + st.width / 2 - 28, cy - 56, 56, 40}), p.space.ctx,
                       WidgetDecoration::uniform(p.palette.card_outline, 2, 6));
  cropper_paint_label(p.out, p.space, {st.x + 24, cy + 8, st.width - 48, 24},
                      p.s.status_text.value_or("Choose an image to begin cropping"), 15, p.palette.label_text, 0);
  paint_toolbar(p);
}

// ---- image-screen parts --------------------------------------------------------

float ruler_x(const CropBox& ruler, float v, float scale) {
  // Maps -180 to the left end and 180 to the right, so 90 on a 360 px ruler starting at 20 gives
  // 290. Rounding to a physical pixel keeps ticks and needle on one grid.
  const float f = std::clamp((v + 180) / 360, 0.0f, 1.0f);
  return std::round((ruler.x + f * ruler.width) * scale) / scale;
}

void paint_rotation(const Paint& p) {
  const float s = std::max(p.space.ctx.scale, 0.1f);
  cropper_paint_rect(p.out, p.space, p.layout.rotation_panel, p.palette.panel_fill, {0, 0, 0, 0}, 0, 8);
  const CropBox& r = p.layout.rotation_ruler;
  // Ticks are one physical pixel wide but at least half a widget pixel, and the tallest are at
  // least 15 px high.
  const float ck = r.y + r.height / 2, tw = std::max(1 / s, 0.5f), th = std::max(0.52f * r.height, 15.0f);
  for (int v = -180; v <= 180; v += 5) {
    // Each multiple of 45 is also one of 15, so the major test has to come first below.
    const bool major = v % 45 == 0, medium = v % 15 == 0;
    const float h = major ? th : medium ? 0.68f * th : 0.42f * th;
    cropper_paint_rect(p.out, p.space, {ruler_x(r, float(v), s) - tw / 2, ck - h / 2, tw, h},
                       major ? p.palette.tick_major : medium ? p.palette.tick_medium : p.palette.tick_minor, {0, 0, 0, 0},
                       0, 0.6f);
  }
  for (int v : {-180, -90, 0, 90, 180}) {
    // Only positive angles need a sign added; negative ones bring their own and zero has none.
    const std::string text = (v > 0 ? "+" : "") + std::to_string(v) + "\u00b0";
    cropper_paint_text(p.out, p.space, {ruler_x(r, float(v), s) - 20, ck + th / 2 + 5 / s, 40, 12}, text, 8,
                       p.palette.text_scale, 0);
  }
  // The needle stops at the ends of the ruler, while the readout below shows the angle unclamped.
  const float x = ruler_x(r, std::clamp(p.s.rotation_degrees, -180.0f, 180.0f), s);
  // Lengths divided by the scale are in physical pixels, so the needle's trim stays equally fine
  // on dense screens.
  cropper_paint_rect(p.out, p.space, {x - 11 / s, ck - (2 / s + th) / 2 - 10 / s, 22 / s, 40 / s + 2 / s + th},
                     p.palette.needle_fill, p.palette.needle_border, 1, 4);
  const Rgba line = p.s.rotation_on_step ? with_alpha(p.palette.accent, 1)
                                         : with_alpha(p.palette.accent, std::max(p.palette.accent[3], 0.9f));
  cropper_paint_rect(p.out, p.space, {x - 1 / s, ck - (2 / s + th) / 2 + 3 / s, 2 / s, th - 4 / s}, line, {0, 0, 0, 0},
                     0, 0.6f);
  char readout[32];
  std::snprintf(readout, sizeof readout, "%.1f\u00b0", double(p.s.rotation_degrees));
  cropper_paint_text(p.out, p.space, p.layout.angle_readout, readout, 10, p.palette.text_scale, 2);
  paint_framework_button(p, p.layout.lock_button, CropperControl::Lock, "Lock", p.s.rotation_snap);
}

void paint_zoom(const Paint& p) {
  for (const bool in : {false, true}) {
    const CropBox& b = in ? p.layout.zoom_in_button : p.layout.zoom_out_button;
    const CropperControl kind = in ? CropperControl::ZoomIn : CropperControl::ZoomOut;
    const bool pressed = p.s.pressed_control && p.s.pressed_control->kind == kind;
    const bool hovered = p.s.hovered_control && p.s.hovered_control->kind == kind;
    // Half the width as radius makes the button round.
    cropper_paint_rect(p.out, p.space, b,
                       pressed ? p.palette.pressed_fill : hovered ? p.palette.hover_fill : p.palette.round_button_fill,
                       p.palette.stroke, 1, b.width / 2);
    const CropPoint c = b.centre();
    paint_plain_box(p.out, p.space.to_units({c.x - 6, c.y - 1, 12, 2}), p.palette.zoom_glyph);
    // The plus sign is the minus bar with an upright bar across it.
    if (in) paint_plain_box(p.out, p.space.to_units({c.x - 1, c.y - 6, 2, 12}), p.palette.zoom_glyph);
  }
  const CropBox& z = p.layout.zoom_slider;
  const float cy = z.y + z.height / 2;
  // The first quarter of the track has its own colour; the second piece begins exactly where it
  // ends.
  cropper_paint_rect(p.out, p.space, {z.x, cy - 2, z.width / 4, 4}, p.palette.track_fill_low, {0, 0, 0, 0}, 0, 2);
  cropper_paint_rect(p.out, p.space, {z.x + z.width / 4, cy - 2, std::max(3 * z.width / 4, 0.0f), 4},
                     p.palette.track_fill, {0, 0, 0, 0}, 0, 2);
  const float knob = z.x + z.width * zoom_slider_position(p.s);
  cropper_paint_rect(p.out, p.space, {knob - 8, cy - 8, 16, 16}, p.palette.knob_fill, p.palette.stroke, 1, 8);
}

// Paints the chips into a list of their own that is clipped to the strip, so half-scrolled chips
// are cut at its edge. Each thumbnail shows the current selection through one preset filter.
void paint_strip(const Paint& p) {
  const CropBox& strip = p.layout.filter_strip;
  if (!(strip.width > 0)) return;
  DisplayList list;
  const WidgetSpace space{Rect{0, 0, p.space.ctx.px_to_units_x(strip.width), p.space.ctx.px_to_units_y(strip.height)},
                          p.space.ctx};
  // Moves layout positions into the strip's own space and applies the scroll. Hit testing adds the
  // same offset to the pointer, and the two must stay in step.
  const float dx = -strip.x - p.s.strip_scroll.offset, dy = -strip.y;
  const auto shift = [&](CropBox b) { return CropBox{b.x + dx, b.y + dy, b.width, b.height}; };
  const auto quad = image_cropper_image_quad(p.s, p.layout.image_viewport);
  for (std::uint32_t i = 0; i < kPresetFilterCount; ++i) {
    const bool selected = p.s.filter.tag == i;
    const Rgba border = selected ? p.palette.accent : p.palette.stroke;
    const float bw = selected ? 2.0f : 1.0f;
    const CropBox thumb = shift(p.layout.chip_thumbnails[i]);
    const Paint strip_paint{list, space, p.s, p.layout, p.palette, p.config, p.stage_colour};
    if (p.s.selection && quad && p.s.selection->width > 0 && p.s.selection->height > 0) {
      cropper_paint_rect(list, space, thumb, p.palette.stage_fill, {0, 0, 0, 0}, 0, 8);
      // Keeps the picture half a pixel clear of the border, which is 2 px for the selected chip
      // and 1 px for the others; the inset is then 2.5 or 1.5.
      const float inset = 0.5f + bw;
      const CropBox inner{thumb.x + inset, thumb.y + inset, thumb.width - 2 * inset, thumb.height - 2 * inset};
      const CropBox& sel = *p.s.selection;
      CropperImageRequest r = picture_request(p.s, {0, 0, 0, 0}, CropFilter{i, {}}, *quad);
      // Each axis has its own scale, so the selection fills the thumbnail whatever its shape.
      const float sx = inner.width / sel.width, sy = inner.height / sel.height;
      for (CropPoint& q : r.quad) q = {(q.x - sel.x) * sx, (q.y - sel.y) * sy};
      r.region = CropBox{0, 0, inner.width, inner.height};
      nested(strip_paint, cropper_image_list(r, {inner.width, inner.height}, space.ctx), inner, true);
      paint_surface_border(list, space.to_units(thumb), space.ctx, WidgetDecoration::uniform(border, bw, 8));
    } else {
      // Without a usable selection or picture the chip is a plain filled box, which also avoids
      // dividing by an empty size.
      cropper_paint_rect(list, space, thumb, p.palette.stage_fill, border, bw, 8);
    }
    cropper_paint_label(list, space, shift(p.layout.chip_labels[i]), std::string(crop_filter_name(i)), 12,
                        selected ? p.palette.text_selected : p.palette.label_text, 0);
  }
  const float w = strip.width, m = p.s.strip_scroll.maximum;
  // The bar appears only when there is something to scroll, which also protects the division by
  // the maximum.
  if (m > 0) {
    // The bar's length is the visible share of the content: a 300 px strip with a maximum of 100
    // gives 225, and at an offset of 50 it starts at 37.5. It never gets shorter than 12 px unless
    // the strip itself is.
    const float l = std::min(w, std::max(w * w / (w + m), 12.0f));
    paint_plain_box(list, space.to_units({(w - l) * p.s.strip_scroll.offset / m, strip.height - 3, l, 2}),
                    p.palette.stroke);
  }
  nested(p, std::move(list), strip, true);
}

void paint_image(const Paint& p, bool preview_card) {
  cropper_paint_rect(p.out, p.space, p.layout.stage, p.stage_colour, {0, 0, 0, 0}, 0, 0);
  const CropBox& vp = p.layout.image_viewport;
  const auto quad = image_cropper_image_quad(p.s, vp);
  if (quad && vp.width > 0 && vp.height > 0)
    nested(p, cropper_image_list(picture_request(p.s, vp, p.s.filter, *quad), {vp.width, vp.height}, p.space.ctx), vp,
           true);
  if (p.s.selection) {
    if (preview_card && quad) {
      // The zero box leaves the quad in widget pixels, the space the selection uses, so both can
      // be rescaled together for the card.
      CropperImageRequest r = picture_request(p.s, {0, 0, 0, 0}, p.s.filter, *quad);
      r.frame_colour = p.stage_colour;
      r.crop = *p.s.selection;
      const float w = p.space.width();
      const DisplayList card = cropper_preview_paint(r, w, p.space.ctx);
      // A box without height at the top matches the card list's origin, the middle of the top
      // edge.
      nested(p, card, {0, 0, w, 0}, false);
    }
    nested(p, image_cropper_paint_selection_overlay(*p.s.selection, p.s.anchor, p.space, p.config.show_thirds_grid,
                                                    p.config.anchor_enabled),
           {0, 0, p.space.width(), p.space.height()}, false);
  }
  // The selection's dimming is a child list over the whole widget, and child
  // lists are drawn above the widget's own boxes: the controls go into a
  // list of their own after it, so that they stand on their own fills.
  DisplayList controls;
  const Paint above{controls, p.space, p.s, p.layout, p.palette, p.config, p.stage_colour};
  paint_rotation(above);
  paint_zoom(above);
  if (p.config.filters_enabled && p.config.filter_strip_enabled) paint_strip(above);
  paint_toolbar(above);
  nested(p, std::move(controls), {0, 0, p.space.width(), p.space.height()}, false);
}

}  // namespace

// ---- the pass ------------------------------------------------------------------

void VantrelImageCropper::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  auto s = m_handle.borrow();
  const CropperSlotWidgets slots = *m_slots;
  // A widget in any slot locks the built-in edit tools, for this painting and for the hit tests
  // that follow.
  s->edit_tools_locked = std::any_of(slots.begin(), slots.end(), [](const auto& id) { return id.has_value(); });
  // Finished work is taken in before the layout and the choice of screen, so this same pass can
  // already show it.
  image_cropper_take_pick(*s);
  image_cropper_take_decode(*s);
  const WidgetSpace space{local, ctx};
  const CropperLayout layout =
      compute_cropper_layout(m_config, space.width(), space.height(), image_cropper_is_busy(*s) || s->preview);
  // Stores the layout in the state, so pointer input is tested against the rectangles drawn here.
  image_cropper_apply_layout(*s, layout);
  // Covers the whole life of an output: requested, being encoded, or finished and still held.
  const bool encoding =
      s->pending_output.kind != CropOutputRequest::Kind::None || s->output_job || s->completed_output;
  const CropperPalette palette = cropper_palette(vantrel_theme::theme());
  Rgba stage = palette.stage_fill;
  if (s->fill_colour) {
    const Rgba8& c = *s->fill_colour;
    // The fill colour is stored as 8-bit sRGB, while painting takes linear channels; alpha is only
    // scaled.
    stage = {srgb8_to_linear(c[0]), srgb8_to_linear(c[1]), srgb8_to_linear(c[2]), c[3] / 255.0f};
  }
  // Without a minimum width the card depends on its switch alone.
  const bool preview_card = s->selection_preview &&
                            (!s->selection_preview_min_width || layout.stage.width >= *s->selection_preview_min_width);
  const Paint paint{out, space, *s, layout, palette, m_config, stage};
  // Encoding hides everything else. A picture already present stays on screen while another is
  // loading, so the loading screen appears only when there is none.
  if (encoding) paint_busy(paint, "Encoding Image...");
  else if (s->preview) paint_image(paint, preview_card);
  else if (s->awaiting_image || s->decode_job || s->pick_job) paint_busy(paint, "Loading Image...");
  else paint_empty(paint);
  // The flag makes this happen once, however many passes the encoding screen stays up.
  if (encoding && !s->output_presented) {
    log::info(kCropperLogTarget, "image cropper: output scene presented");
    s->output_presented = true;
    s->notify_requested = true;
  }
  // Runs after painting, so a save started here cannot change the screen already chosen for this
  // pass.
  image_cropper_start_save(*s);
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper

/*
 * Mounts the widgets of a page layout and works out their rectangles. Mounting inserts frame and
 * content with empty rectangles, then runs the arranging step that a later window change can
 * repeat, so placement lives in one place. Rectangles are computed in logical pixels with x and y
 * as the centre, and are turned into normalised units relative to the parent only when handed to
 * the controller. The mounted record carries the layout and the widget ids from one step to the
 * other.
 */
#include "vantrel_templates/layout_template.h"

#include <algorithm>
#include <memory>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"

namespace qim::vantrel_templates {
namespace {

namespace vc = vantrel_controller;
using vantrel_overlay::runtime::from_normalised;
using vantrel_overlay::runtime::logical_window_size;
using vantrel_overlay::runtime::to_normalised;

// Since x and y are the centre, unequal insets move it by half their difference: left 10 and right
// 30 on a width of 400 give x - 10 and width 360. Insets larger than the rectangle leave a size of
// 0.
LogicalRect shrink(const LogicalRect& r, const Insets& in) {
  return {r.x + (in.left - in.right) / 2, r.y + (in.top - in.bottom) / 2, std::max(r.width - in.left - in.right, 0.0f),
          std::max(r.height - in.top - in.bottom, 0.0f)};
}

// Both sides are floored so that a window or card of zero height still yields a finite ratio.
float aspect_of(float w, float h) { return std::max(w, 0.0001f) / std::max(h, 0.0001f); }

// The theme is read once here; arranging again does not refresh the fill or the corners.
std::unique_ptr<vantrel_widgets::VantrelWidget> card_surface() {
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  vantrel_widgets::SurfaceStyle style;
  style.fill = theme.surface_fill;
  const float r = std::max(theme.corner_radius, 0.0f);
  style.decoration.corner_radii = {r, r, r, r};
  return std::make_unique<vantrel_widgets::vantrel_surface::VantrelSurface>(style);
}

// Pass `with_padding` as false where the padding is unused or where template_arrange already takes
// it off the rectangle, or it would count twice.
std::unique_ptr<vantrel_widgets::VantrelWidget> column(const ColumnStyle& style, bool with_padding) {
  vantrel_widgets::vantrel_flex::FlexLayout flex;
  if (with_padding) {
    flex.padding_left = style.padding.left;
    flex.padding_right = style.padding.right;
    flex.padding_top = style.padding.top;
    flex.padding_bottom = style.padding.bottom;
  }
  flex.spacing = style.spacing;
  flex.main_alignment = static_cast<vantrel_widgets::vantrel_flex::MainAlignment>(style.main_alignment);
  flex.cross_alignment = static_cast<vantrel_widgets::vantrel_flex::CrossAlignment>(style.cross_alignment);
  return std::make_unique<vantrel_widgets::vantrel_flex::VantrelColumn>(flex);
}

/// Window geometry in logical pixels, and the conversion back for children.
struct Space {
  std::array<float, 2> window;
  LogicalRect area;
  // Only the position is relative to the parent. The size is normalised by the window, so a 480 px
  // child in a 1000 px window is 0.96 wide whatever its parent's width.
  Rect child(const LogicalRect& r, const LogicalRect& parent) const {
    return to_normalised({r.x - parent.x, r.y - parent.y, r.width, r.height}, window);
  }
};

Space space_of(vc::VantrelController& c, const Rect& window) {
  const std::array<float, 2> size = logical_window_size(c.viewport);
  return {size, from_normalised(window, size)};
}

// The height is measured at the final width, so the width has to be settled first. Content taller
// than the room wins over the margins and `max_height`: with 568 px of room and 900 px of content
// the card is 900 px high and the scroll view moves it. `min_height` counts only when nothing
// could be measured.
LogicalRect scrollable_card(vc::VantrelController& c, const CardTemplate& card, const LogicalRect& area,
                            std::optional<WidgetId> content) {
  float width = std::max(area.width - 2 * card.margin, 0.0f);
  if (card.max_width) width = std::min(width, *card.max_width);
  float height = std::max(area.height - 2 * card.margin, 0.0f);
  if (card.max_height) height = std::min(height, *card.max_height);
  std::optional<float> measured = content ? vc::controller_measure_content_height(c, *content, width) : std::nullopt;
  if (!measured) measured = card.min_height;
  if (measured) height = std::max(height, *measured);
  return {area.x + card.offset[0], area.y + card.offset[1], width, height};
}

}  // namespace

// The low bound is tested first and belongs to `narrow`; the high bound itself still gives
// `middle`. With bounds 1.0 and 1.6, 1.0 is narrow and 1.6 is middle.
float AspectFractions::pick(float aspect) const {
  if (aspect <= aspect_low) return narrow;
  if (aspect > aspect_high) return wide;
  return middle;
}

LogicalRect card_frame(const CardTemplate& card, std::array<float, 2> window) {
  const float W = window[0], H = window[1];
  const float room = std::max(W - 2 * card.margin, 0.0f);
  float width = room;
  // The fraction is of the whole window, not of the room inside the margins: at 900 x 600 with a
  // middle fraction of 0.6 it gives 540, below the room of 868 left by a margin of 16.
  if (card.width_mode == CardWidthMode::Responsive) width = std::min(card.width.pick(aspect_of(W, H)) * W, room);
  if (card.max_width) width = std::min(width, *card.max_width);
  float height = std::max(H - 2 * card.margin, 0.0f);
  // The limits only ever lower the height, so the smallest of room, fraction and maximum applies.
  if (card.height_fraction) height = std::min(height, *card.height_fraction * H);
  if (card.max_height) height = std::min(height, *card.max_height);
  return {card.offset[0], card.offset[1], width, height};
}

LogicalRect card_content(const CardTemplate& card, const LogicalRect& frame) {
  if (const auto* insets = std::get_if<Insets>(&card.content_placement)) return shrink(frame, *insets);
  // The width fraction is picked by the card's own shape, not the window's: a 400 x 300 card has
  // aspect 1.33.
  const auto& f = std::get<ContentFractions>(card.content_placement);
  return {frame.x - card.offset[0], frame.y - card.offset[1],
          frame.width * f.width.pick(aspect_of(frame.width, frame.height)), frame.height * f.height};
}

LogicalRect box_frame(const CenteredBoxTemplate& box, std::array<float, 2> window) {
  float width = std::max(window[0] - 2 * box.margin, 0.0f);
  if (box.max_width) width = std::min(width, *box.max_width);
  float height = std::max(window[1] - 2 * box.margin, 0.0f);
  if (box.max_height) height = std::min(height, *box.max_height);
  return {box.offset[0], box.offset[1], width, height};
}

MountedTemplate template_mount(vc::VantrelController& c, const Rect& window, const LayoutTemplate& layout) {
  MountedTemplate m;
  // The layout is copied because template_arrange reads it again on each call, and its alternative
  // tells which of the optional ids are set.
  m.layout = layout;
  m.root = vc::controller_insert_widget(c, std::nullopt, window, {},
                                        std::make_unique<vantrel_widgets::vantrel_page::VantrelPage>(
                                            vantrel_theme::theme().window_background));
  // A placeholder rectangle for the children; template_arrange at the end gives them their real
  // ones.
  const Rect none{};
  if (const auto* inset = std::get_if<InsetTemplate>(&layout)) {
    m.content = inset->no_column ? m.root : vc::controller_insert_child(c, m.root, none, {}, column(inset->column, false));
  } else if (const auto* card = std::get_if<CardTemplate>(&layout)) {
    WidgetId parent = m.root;
    if (card->scrollable) {
      auto scroll = std::make_unique<vantrel_widgets::vantrel_scroll_view::VantrelScrollView>();
      // The margin becomes scroll padding, so the gap above and below the card scrolls along with
      // it.
      scroll->padding_top = scroll->padding_bottom = card->margin;
      m.scroll = vc::controller_insert_child(c, m.root, none, {}, std::move(scroll));
      parent = *m.scroll;
    }
    m.frame = vc::controller_insert_child(c, parent, none, {}, card_surface());
    m.content = vc::controller_insert_child(c, *m.frame, none, {}, column(card->column, true));
  } else {
    const auto& box = std::get<CenteredBoxTemplate>(layout);
    m.frame = vc::controller_insert_child(c, m.root, none, {}, card_surface());
    ColumnStyle style{.spacing = box.spacing, .main_alignment = 1, .cross_alignment = 1};
    m.content = vc::controller_insert_child(c, *m.frame, none, {}, column(style, false));
  }
  template_arrange(m, c, window);
  return m;
}

// Needs a record filled by template_mount: `frame` is dereferenced for cards and boxes, `scroll`
// for scrollable cards. The root's own rectangle is not set here.
void template_arrange(const MountedTemplate& m, vc::VantrelController& c, const Rect& window) {
  const Space s = space_of(c, window);
  // card_frame and box_frame answer relative to the window's centre, so the area's centre is
  // added. scrollable_card adds it itself.
  const auto centred = [&](LogicalRect r) {
    r.x += s.area.x;
    r.y += s.area.y;
    return r;
  };
  if (const auto* inset = std::get_if<InsetTemplate>(&m.layout)) {
    // Without a column the content is the root, which must keep its full rectangle.
    if (!inset->no_column) vc::controller_set_rect(c, m.content, s.child(shrink(s.area, inset->insets), s.area));
  } else if (const auto* card = std::get_if<CardTemplate>(&m.layout)) {
    if (card->scrollable) {
      vc::controller_set_rect(c, *m.scroll, s.child(s.area, s.area));
      const LogicalRect frame = scrollable_card(c, *card, s.area, m.content);
      vc::controller_set_rect(c, *m.frame, s.child(frame, s.area));
      // The content covers the whole card here; the column's own padding keeps the widgets off its
      // edges.
      vc::controller_set_rect(c, m.content, s.child({frame.x, frame.y, frame.width, frame.height}, frame));
    } else {
      const LogicalRect frame = centred(card_frame(*card, {s.area.width, s.area.height}));
      const LogicalRect content = card_content(*card, frame);
      vc::controller_set_rect(c, *m.frame, s.child(frame, s.area));
      vc::controller_set_rect(c, m.content, s.child(content, frame));
    }
  } else {
    const auto& box = std::get<CenteredBoxTemplate>(m.layout);
    const LogicalRect frame = centred(box_frame(box, {s.area.width, s.area.height}));
    vc::controller_set_rect(c, *m.frame, s.child(frame, s.area));
    // The box's padding is applied here, as its column was made without any.
    vc::controller_set_rect(c, m.content, s.child(shrink(frame, box.padding), frame));
  }
}

}  // namespace qim::vantrel_templates

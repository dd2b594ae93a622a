/*
 * Builds a dialog whose body is a list of tappable rows, one per label. open_choice_list sets up
 * the frame and hands the request to a body builder, whose build() fills the content host with
 * tiles and reports the height and width it would like through the shared cells. A tap passes the
 * row's index and the overlay's id to the request's callback, and the callback's answer decides
 * whether the dialog closes.
 */
#include "vantrel_overlay/input_button/choice_list.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

namespace vc = vantrel_controller;
using vantrel_overlay::dialog::DialogBodyBuilder;
using vantrel_overlay::dialog::DialogBodyContext;
using vantrel_overlay::dialog::DialogBodyFrame;
using vantrel_overlay::dialog::DialogBodyHook;
using vantrel_overlay::runtime::OverlayHandle;
using vantrel_overlay::runtime::VantrelController;

// The width (logical px) a tile needs to draw its title whole on one line:
// the title's own width and what a wide tile keeps beside it.
float whole_title_width(const vantrel_list_tile::VantrelListTile& tile, const LayoutContext& ctx) {
  // A trial layout in a tile far wider than needed shows how much the tile keeps for everything
  // but the title.
  vantrel_list_tile::TileLayoutInput in;
  in.width = 10000.0f;
  in.height = tile.row_height;
  in.title_size = tile.title_size;
  in.detail_size = tile.detail_size;
  const vantrel_list_tile::TileLayout l = vantrel_list_tile::list_tile_layout(in);
  if (tile.title.empty() || !l.title) return 0.0f;
  // Measured as the tile draws its title.
  vantrel_text::VantrelText measure(tile.title);
  measure.font_size = tile.title_size;
  measure.line_height = 1.2f * tile.title_size;
  measure.emphasis = true;
  // Title width plus the space beside it: if the layout leaves 9950 of the 10000 px to the title,
  // 50 px are added to the measured text.
  return measure.intrinsic_width(ctx).value_or(0.0f) + in.width - l.title->width;
}

class ChoiceListBody final : public DialogBodyBuilder {
 public:
  explicit ChoiceListBody(ChoiceListRequest request) : m_request(std::move(request)) {}

  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override {
    const vantrel_theme::Theme t = vantrel_theme::theme();
    const float row = std::max(t.row_height, 1.0f);
    float widest = 0.0f;
    // The list view takes the host's place first, because the rows below are inserted as children
    // of that same host id.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vantrel_list_view::VantrelListView>());
    // The tiles outlive this call, so they share ownership of one callback instead of referring to
    // the builder.
    auto on_row = std::make_shared<std::function<bool(std::size_t, vantrel_overlay::runtime::OverlayId)>>(
        std::move(m_request.on_row));
    for (std::size_t i = 0; i < m_request.labels.size(); ++i) {
      auto tile = std::make_unique<vantrel_list_tile::VantrelListTile>();
      tile->title = m_request.labels[i];
      tile->row_height = row;
      tile->primary_colour = t.text_colour;
      tile->secondary_colour = t.text_secondary_colour;
      tile->base_fill = Rgba{0, 0, 0, 0};
      tile->hover_fill = Rgba{0, 0, 0, 0.05f};
      tile->pressed_fill = Rgba{0, 0, 0, 0.1f};
      tile->base_decoration.corner_radii.fill(std::max(t.corner_radius, 0.0f));
      // The current choice gets an opaque fill; the other rows stay transparent until hovered or
      // pressed.
      if (m_request.current == i) {
        Rgba selected{t.dialog_selected_fill[0], t.dialog_selected_fill[1], t.dialog_selected_fill[2], 1.0f};
        tile->base_fill = selected;
      }
      // Handle and id are captured by value, since the tap comes long after build() has returned.
      // The dialog closes only when the callback returns true; an empty callback leaves it open.
      tile->on_tap = std::make_shared<std::function<void()>>([on_row, i, handle, id = ctx.overlay_id] {
        if (*on_row && (*on_row)(i, id)) vantrel_overlay::runtime::overlay_close(handle, id);
      });
      widest = std::max(widest, whole_title_width(*tile, c.viewport));
      vc::LayoutProps props;
      // Equal minimum and maximum pin each row to the height that the body height below is
      // reckoned with.
      props.min_height = props.max_height = row;
      const WidgetId tile_id = vc::controller_insert_child(c, ctx.content_host, {}, props, std::move(tile));
      ctx.navigation.push_back(tile_id);
    }
    // The body is as tall as its rows up to kChoiceRowsShown; further rows do not make it taller.
    // With no labels the product is 0 and the height becomes 1.
    const float shown = static_cast<float>(std::min(m_request.labels.size(), kChoiceRowsShown));
    ctx.cells->body_height = std::max(shown * row, 1.0f);
    ctx.cells->height_exact = true;
    // As wide as its longest choice, within the dialog's limits: a row's
    // title ends in "…" only where those limits leave no room.
    ctx.cells->width_request = widest;
    // Marks the width as a wish, in contrast to the height, which is exact.
    ctx.cells->width_exact = false;
    return {};
  }

 private:
  ChoiceListRequest m_request;
};

}  // namespace

vantrel_overlay::dialog::DialogContent choice_dialog_frame(std::string title,
                                                           std::vector<vantrel_overlay::dialog::DialogButton> buttons,
                                                           float min_width, float max_width) {
  vantrel_overlay::dialog::DialogContent content;
  // Read before the title is moved on the next line; has_buttons, in turn, is read from the new
  // place after the move.
  content.has_title = !title.empty();
  content.title = std::move(title);
  content.buttons = std::move(buttons);
  content.has_buttons = !content.buttons.empty();
  content.min_size = std::array<float, 2>{min_width, 0};
  content.max_size = std::array<float, 2>{max_width, 0};
  return content;
}

vantrel_overlay::runtime::OverlayId open_choice_list(ChoiceListRequest request) {
  vantrel_overlay::dialog::DialogContent content =
      choice_dialog_frame(request.title, std::move(request.buttons), request.min_width, request.max_width);
  // Copied out first, because the next line moves the whole request into the body. The title above
  // is copied as well, while the buttons are moved, as the body does not use them.
  const auto overlay = request.overlay;
  content.body = std::make_shared<ChoiceListBody>(std::move(request));
  return vantrel_overlay::dialog::overlay_open_dialog(overlay, vantrel_overlay::dialog::application_dialog_spec(),
                                                      std::move(content));
}

}  // namespace qim::vantrel_widgets::vantrel_input_button

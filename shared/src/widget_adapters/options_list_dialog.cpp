#include "widget_adapters/options_list_dialog.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_templates/templates/dialogs/list_dialog/list_dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/choice_list.h"
#include "vantrel_overlay/input_button/picker_seams.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::widget_adapters {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace ld = qim::vantrel_templates::list_dialog;
namespace lv = qim::vantrel_widgets::vantrel_list_view;
namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::WidgetId;

// Tall enough for about seven rows under the search field; the list scrolls
// within it.
constexpr float kBodyHeight = 400.0f;

class OptionsListBody final : public dlg::DialogBodyBuilder {
 public:
  explicit OptionsListBody(ib::ListDialogRequest request) : m_request(std::move(request)) {}

  dlg::DialogBodyHook build(rt::OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    auto labels = std::make_shared<std::vector<std::string>>();
    for (const auto& o : *m_request.options) labels->push_back(o.label);
    ld::ListDialogOptions options;
    options.options = labels;
    options.search_placeholder = m_request.search_placeholder;
    // A tapped row is the choice (its own action); only a multiple choice
    // keeps a selection in the list.
    options.selection_mode = m_request.selection_mode == 2 ? ld::ListSelectionCode::Multiple
                                                           : ld::ListSelectionCode::None;
    if (m_request.initial) options.initial_selection = *m_request.initial;
    const auto on_row = std::make_shared<decltype(m_request.on_row)>(std::move(m_request.on_row));
    const rt::OverlayId dialog = ctx.overlay_id;
    const qim::vantrel_theme::Theme t = qim::vantrel_theme::theme();
    options.row_builder = [labels, on_row, dialog, t](std::uint64_t item) {
      auto tile = std::make_unique<qim::vantrel_widgets::vantrel_list_tile::VantrelListTile>();
      tile->title = item < labels->size() ? (*labels)[item] : std::string();
      tile->row_height = std::max(t.row_height, 1.0f);
      tile->primary_colour = t.text_colour;
      tile->secondary_colour = t.text_secondary_colour;
      tile->base_fill = qim::vantrel_theme::Rgba{0, 0, 0, 0};
      tile->hover_fill = qim::vantrel_theme::Rgba{0, 0, 0, 0.05f};
      tile->pressed_fill = qim::vantrel_theme::Rgba{0, 0, 0, 0.1f};
      tile->base_decoration.corner_radii.fill(std::max(t.corner_radius, 0.0f));
      // The list takes the tile's tap for its selection; activation is the choice.
      tile->on_activate =
          std::make_shared<std::function<void(const qim::vantrel_widgets::Rect&, float,
                                              const qim::vantrel_widgets::LayoutContext&)>>(
              [on_row, item, dialog](const qim::vantrel_widgets::Rect&, float,
                                     const qim::vantrel_widgets::LayoutContext&) {
                if (*on_row) (*on_row)(static_cast<std::size_t>(item), dialog);
              });
      lv::RowDescription row;
      row.row = std::move(tile);
      row.key = item;
      return row;
    };
    // The body itself becomes the column, so the dialog gives it the body's
    // rectangle: the search field on top, the list filling the rest.
    namespace flex = qim::vantrel_widgets::vantrel_flex;
    flex::FlexLayout layout;
    layout.spacing = 8.0f;
    layout.cross_alignment = flex::CrossAlignment::Stretch;
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<flex::VantrelColumn>(layout));
    vc::LayoutProps fill;
    fill.flex = 1.0f;
    fill.clip_children = 1;  // rows scrolled out of the list are cut at its edges
    const WidgetId list_host = vc::controller_insert_child(
        c, ctx.content_host, {}, fill, std::make_unique<qim::vantrel_widgets::vantrel_container::VantrelContainer>());
    options.searchable = false;  // the search field is this body's own, above the list
    const ld::ListDialogList list = ld::build_list_dialog_content(c, list_host, options);
    vc::controller_set_layout_props(c, list.list_view, fill);
    if (m_request.searchable) {
      auto field = std::make_unique<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>();
      field->placeholder = m_request.search_placeholder;
      field->icon = qim::vantrel_icon::icon_catalog_find("search");
      field->on_change = [rows = list.list, texts = list.search_texts](const std::string& text) {
        rows->search(text, texts);
      };
      vc::LayoutProps row;
      row.min_height = row.max_height = std::max(t.input_height, 1.0f);
      const WidgetId search = vc::controller_insert_child(c, ctx.content_host, {}, row, std::move(field));
      vc::controller_reorder_children(c, ctx.content_host, {search, list.list_view});
      ctx.navigation.push_back(search);
    }
    // A fixed body: the list scrolls inside it instead of growing the dialog
    // past the window or under the buttons.
    ctx.cells->body_height = kBodyHeight;
    ctx.cells->height_exact = true;
    ctx.cells->width_request = m_request.max_width;  // rows and search field want the room
    ctx.navigation.push_back(list.list_view);
    *ctx.main_widget = ctx.content_host;
    return {};
  }

 private:
  ib::ListDialogRequest m_request;
};

}  // namespace

rt::OverlayId open_options_list_dialog(ib::ListDialogRequest request) {
  dlg::DialogContent content =
      ib::choice_dialog_frame(request.title, std::move(request.buttons), request.min_width, request.max_width);
  const rt::OverlayHandle overlay = request.overlay;
  content.body = std::make_shared<OptionsListBody>(std::move(request));
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

void install_options_list_dialog() {
  // Short lists without a search keep the framework's plain rows.
  ib::set_list_dialog_opener([](ib::ListDialogRequest request) {
    if (request.searchable) {
      open_options_list_dialog(std::move(request));
    } else {
      ib::open_plain_options_list(std::move(request));
    }
  });
}

}  // namespace qim_app_shared::widget_adapters

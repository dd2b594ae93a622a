/*
 * Turns a request into a dialog whose rows, search field and confirm button never call each other
 * but meet in shared cells. Two kinds of index run through it: a list item is a position in
 * `enabled_indices`, while `pending` and the applied choice are positions in `options`. Activating
 * a row writes `pending`; the confirm button reads it and hands the option to
 * `dropdown_apply_choice`. Searching swaps the list's filter and leaves `pending` alone, so a pick
 * hidden by the search can still be confirmed.
 */
#include "vantrel_overlay/dropdown/dropdown_list_dialog.h"

#include <limits>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "base/unicode_space.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

namespace vc = vantrel_controller;
namespace dlg = vantrel_overlay::dialog;
namespace lv = vantrel_list_view;

constexpr float kRowInset = 12.0f;
constexpr float kBodyHeight = 360.0f, kColumnPadding = 12.0f, kColumnSpacing = 8.0f, kSearchTextSize = 18.0f;

std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

/// The items whose lower-cased label contains the trimmed, lower-cased query; all for a blank one.
lv::ItemFilter label_filter(std::string_view text, std::shared_ptr<const std::vector<std::string>> labels) {
  std::string q = unicode_lower(trim_unicode_space(text));
  if (q.empty()) return nullptr;
  return [q = std::move(q), labels = std::move(labels)](std::uint64_t item) {
    // Comparing bytes is enough for UTF-8: a match cannot begin in the middle of another
    // character. `item` indexes `labels` directly, so the labels must stand in row order.
    return item < labels->size() && (*labels)[item].find(q) != std::string::npos;
  };
}

class ListBody final : public dlg::DialogBodyBuilder {
 public:
  explicit ListBody(DropdownListRequest request) : m_request(std::move(request)) {}

  dlg::DialogBodyHook build(dlg::OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    // The row builder captures this copy, so rows built later keep the look the dialog opened
    // with.
    const vantrel_theme::Theme theme = vantrel_theme::theme();
    ctx.cells->body_height = kBodyHeight;
    ctx.cells->height_exact = false;

    // The body itself becomes the column, so the dialog sizes it.
    vantrel_flex::FlexLayout layout;
    layout.padding_left = layout.padding_right = layout.padding_top = layout.padding_bottom = kColumnPadding;
    layout.spacing = kColumnSpacing;
    layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vantrel_flex::VantrelColumn>(layout));
    const WidgetId column = ctx.content_host;
    *ctx.main_widget = column;

    const float row_height = std::max(theme.row_height, 1.0f);
    // Shared with the row builder, which also holds the options and the pending cell by pointer
    // and so does not depend on this builder staying alive.
    const auto enabled = m_request.enabled_indices;
    auto list = std::make_shared<lv::VirtualList>(
        enabled->size(),
        [options = m_request.options, enabled, pending = m_request.pending, row_height, theme](std::uint64_t item) {
          // Maps the row back to its option. With options Oslo, Rome (disabled) and Lima the
          // enabled indices are {0, 2}, so item 1 gives k = 2, Lima.
          const std::size_t k = enabled->at(item);
          auto tile = std::make_unique<vantrel_list_tile::VantrelListTile>();
          tile->title = options->at(k).label;
          tile->row_height = row_height;
          tile->title_size = theme.body_text_size;
          tile->primary_colour = theme.text_colour;
          tile->secondary_colour = theme.text_secondary_colour;
          tile->inset_left = tile->inset_right = kRowInset;
          const float radius = std::max(theme.corner_radius, 0.0f);
          tile->base_decoration.corner_radii = {radius, radius, radius, radius};
          tile->hover_fill = theme.control_hover_tint;
          tile->pressed_fill = theme.control_pressed_tint;
          const auto& sel = theme.dialog_selected_fill;
          tile->selected_style = vantrel_list_tile::TileStyle{
              WidgetDecoration::uniform(theme.accent, 1.0f, radius), Rgba{sel[0], sel[1], sel[2], 1.0f}};
          // The list keeps the tap for its highlight; the pick rides on activation.
          tile->on_activate = std::make_shared<std::function<void(const Rect&, float, const LayoutContext&)>>(
              [pending, k](const Rect&, float, const LayoutContext&) {
            // `pending` is a signed 32-bit cell in which negative means none; an index that does
            // not fit is dropped and the earlier pick stays.
            if (k <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
              *pending = static_cast<std::int32_t>(k);
            }
          });
          vc::LayoutProps props;
          // Equal limits pin the tile to the same height the list is given for its rows.
          props.min_height = props.max_height = row_height;
          return lv::RowDescription{std::move(tile), item, nullptr, props};
        },
        row_height, lv::SelectionMode::Single);

    auto labels = std::make_shared<std::vector<std::string>>();
    // Lowered once here instead of at every keystroke, one entry per enabled option and in the
    // same order, because the filter looks labels up by item.
    for (std::size_t k : *enabled) labels->push_back(unicode_lower(m_request.options->at(k).label));

    // The search field first, the list under it taking the rest of the height.
    auto search = std::make_unique<vantrel_text_input::VantrelTextInput>();
    search->placeholder = m_request.search_placeholder;
    search->icon = vantrel_icon::icon_catalog_find("search");
    search->font_size = kSearchTextSize;
    auto view = lv::VantrelListView::with_virtual_list(list);
    // Fetched before `view` is moved into the controller below; the search callback needs the flag
    // afterwards.
    const std::shared_ptr<bool> redraw = view->redraw_flag;
    search->on_change = [list, labels = std::shared_ptr<const std::vector<std::string>>(labels),
                         redraw](const std::string& text) {
      list->filter(label_filter(text, labels));
      *redraw = true;
    };
    vc::LayoutProps search_props;
    search_props.min_height = search_props.max_height = row_height;
    vc::controller_insert_child(c, column, Rect{}, search_props, std::move(search));
    vc::LayoutProps list_props;
    // The search row has a fixed height, so this lone flexible child receives what is left of the
    // column.
    list_props.flex = 1.0f;
    const WidgetId list_id = vc::controller_insert_child(c, column, Rect{}, list_props, std::move(view));
    // The id exists only once the view is inserted, so the list learns it here.
    list->list_view = list_id;

    // Highlights the choice already pending at opening. Pending 2 with enabled indices {0, 2}
    // selects row 1; -1, or an option that is disabled and so has no row, selects nothing.
    if (*m_request.pending >= 0) {
      for (std::size_t i = 0; i < enabled->size(); ++i) {
        if (static_cast<std::int64_t>(enabled->at(i)) != *m_request.pending) continue;
        list->set_selection({i});
        list->selection_changed = true;
        list->rows_stale = true;
        break;
      }
    }
    vc::controller_invalidate(c, list_id);
    return nullptr;
  }

 private:
  DropdownListRequest m_request;
};

}  // namespace

// Does nothing for -1, an index past the options or a disabled option, though the button still
// closes the dialog. A choice that was pending from the start is applied like a tapped one,
// callback included.
void dropdown_list_confirm(const DropdownListRequest& r) {
  const std::int32_t a = *r.pending;
  if (a < 0 || static_cast<std::size_t>(a) >= r.options->size()) return;
  const DropdownOption& option = r.options->at(static_cast<std::size_t>(a));
  if (!option.enabled) return;
  dropdown_apply_choice(r.selected, r.on_change, r.keep_selection, option, static_cast<std::uint64_t>(a));
}

dlg::DialogContent dropdown_list_dialog_content(const DropdownListRequest& request) {
  dlg::DialogContent content;
  content.title = request.title;
  content.has_title = true;
  content.title_size = 15.0f;
  dlg::DialogButton confirm;
  confirm.label = request.confirm_text;
  // The copied request shares its cells with the one given to `ListBody`, so the action sees a
  // pick made after this line ran.
  confirm.action = [request](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { dropdown_list_confirm(request); };
  confirm.style = vantrel_button::ButtonStyle::bordered_from_theme();
  confirm.closes = true;
  content.buttons.push_back(std::move(confirm));
  content.has_buttons = true;
  content.body = std::make_shared<ListBody>(request);
  content.message_size = 72.0f;
  content.message_min_height = 72.0f;
  content.margins = vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{420, 520};
  content.size_mode = dlg::DialogSizeMode::FillWidth;
  return content;
}

vantrel_overlay::runtime::OverlaySpec dropdown_list_dialog_spec() {
  vantrel_overlay::runtime::OverlaySpec spec = dlg::application_dialog_spec();
  spec.placement = vantrel_overlay::runtime::Centred{};
  spec.dismiss_on_barrier_tap = true;
  return spec;
}

}  // namespace qim::vantrel_widgets::vantrel_dropdown

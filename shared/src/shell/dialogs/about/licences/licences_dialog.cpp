/*
 * Shows the program's components in a searchable list and, when a row is tapped, one component's
 * licence texts in a document dialog. A component is known throughout by its position in the
 * licence index: the search keys are built in that order, and a row passes its number on to the
 * document dialog. The index is parsed once and never changes, so these numbers and the references
 * to components stay valid while dialogs are open.
 */
#include "shell/dialogs/about/licences/licences_dialog.h"

#include <algorithm>

#include "base/fatal.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "md_dialog/document_dialog.h"
#include "shell/dialogs/about/licences/licence_index.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_templates/templates/dialogs/list_dialog/list_dialog_content.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::about::licences {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ld = qim::vantrel_templates::list_dialog;

constexpr std::string_view kVersionPlaceholder = "${appversion}";
constexpr std::string_view kVersion = "2.4.4";

// A name such as "App ${appversion}" becomes "App 2.4.4"; it serves both the title and the text of
// the document dialog.
std::string with_version(std::string text) {
  return languages::fill_named_placeholder(std::move(text), kVersionPlaceholder, kVersion);
}

// An index outside the list is a programming error and ends the program rather than reading past
// the end.
const Component& component_at(std::size_t index) {
  const auto& all = licence_index();
  if (index >= all.size()) qim::fatal("licence component index past the list");
  return all[index];
}

dlg::DialogButton close_button(languages::Language language) {
  dlg::DialogButton close;
  close.label = std::string(languages::translate(language, texts::common::close));
  close.closes = true;
  return close;
}

// The search field above the rows, and "No results" in place of an empty list.
class LicencesListBody final : public dlg::DialogBodyBuilder {
 public:
  LicencesListBody(OverlayHandle overlay, languages::Language language) : m_overlay(std::move(overlay)), m_language(language) {}

  // Creates the list and the hidden "No results" text once, and returns the hook that afterwards
  // only switches between them.
  dlg::DialogBodyHook build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    const auto& all = licence_index();
    // One key per component in index order, which is what lets an option's number serve as the
    // component's index below.
    auto keys = std::make_shared<std::vector<std::string>>();
    keys->reserve(all.size());
    for (const auto& component : all) keys->push_back(licence_search_key(component));
    ld::ListDialogOptions options;
    options.options = keys;
    options.searchable = true;
    options.search_placeholder = std::string(languages::translate(m_language, texts::common::search));
    // Rows are not selected; a tap acts through the tile's own handler.
    options.selection_mode = ld::ListSelectionCode::None;
    const qim::vantrel_theme::Theme theme = qim::vantrel_theme::theme();
    // The builder outlives this call, so it holds its own copies of the overlay handle and the
    // theme and captures nothing by reference.
    options.row_builder = [overlay = m_overlay, theme](std::uint64_t item) {
      const Component& component = component_at(item);
      auto tile = std::make_unique<vw::vantrel_list_tile::VantrelListTile>();
      tile->title = component.name;
      tile->subtitle = component.licence;
      // A tile's colours start transparent: without the theme's the rows
      // are laid out and tappable but nothing of them shows.
      tile->primary_colour = theme.text_colour;
      tile->secondary_colour = theme.text_secondary_colour;
      // Black at 5 % opacity under the pointer and 10 % while pressed, laid over whatever is
      // behind the row.
      tile->hover_fill = qim::vantrel_theme::Rgba{0, 0, 0, 0.05f};
      tile->pressed_fill = qim::vantrel_theme::Rgba{0, 0, 0, 0.1f};
      // A negative radius in the theme counts as square corners.
      tile->base_decoration.corner_radii.fill(std::max(theme.corner_radius, 0.0f));
      tile->on_tap = std::make_shared<std::function<void()>>(
          [overlay, item] { licences_dialog_show(overlay, static_cast<std::size_t>(item)); });
      vw::vantrel_list_view::RowDescription row;
      row.row = std::move(tile);
      // The component's index rather than its place among the visible rows, so a row keeps its key
      // when the filter changes.
      row.key = item;
      return row;
    };
    ld::ListDialogList list = ld::build_list_dialog_content(c, ctx.content_host, options);
    // "No results" takes the list's place in the column under the field.
    auto empty = std::make_unique<vw::vantrel_text::VantrelText>(
        std::string(languages::translate(m_language, texts::common::no_results)));
    empty->wrap = true;
    const dlg::WidgetId none = vc::controller_insert_child(c, list.outer, vw::Rect{}, {}, std::move(empty));
    // Hidden until the hook has looked at the filtered count.
    vc::controller_set_visible(c, none, false);
    ctx.cells->width_request = 440.0f;
    ctx.cells->body_height = 440.0f;
    // The field goes in before the list, so navigation reaches it first; without a field the list
    // is the only stop.
    if (list.search_field) ctx.navigation.push_back(*list.search_field);
    ctx.navigation.push_back(list.list_view);
    *ctx.main_widget = list.outer;
    // Captures the shared list state and the widget ids by value because it runs after build() has
    // returned. Exactly one of the two widgets is visible after each run: with 0 matches the text,
    // otherwise the rows.
    return [list = list.list, view = list.list_view, none](dlg::VantrelController& c, const dlg::DialogBodyFrame&) {
      const bool empty = list->filtered_count() == 0;
      vc::controller_set_visible(c, none, empty);
      vc::controller_set_visible(c, view, !empty);
    };
  }

 private:
  OverlayHandle m_overlay;
  languages::Language m_language;
};

}  // namespace

void licences_list_show(const OverlayHandle& overlay) {
  // Called for its effect: a bad index ends the program here, before a dialog is put together, and
  // later calls just return the parsed list.
  licence_index();
  const languages::Language language = languages::frame_language();
  dlg::DialogContent content;
  content.title = std::string(languages::translate(language, texts::common::licences));
  content.has_title = true;
  // The body gets its own copy of the overlay handle, needed later when a tapped row opens the
  // document dialog.
  content.body = std::make_shared<LicencesListBody>(overlay, language);
  content.padding = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{720, 0};
  content.buttons.push_back(close_button(language));
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

// Puts the name and licence first, then the source under its translated heading, then each notice
// followed by a blank line. A component without notices ends after its source.
std::string licence_component_text(std::size_t index, languages::Language language) {
  const Component& component = component_at(index);
  const std::string_view notices = carried_licence_notices();
  std::string text = component.name + "\n" + component.licence + "\n\n" +
                     std::string(languages::translate(language, texts::additional::source_licence_information)) + "\n" +
                     component.source + "\n\n";
  for (const auto& [offset, length] : component.notices) {
    // Parsing has already refused spans that leave the notices, so substr neither throws nor
    // shortens the piece.
    text.append(notices.substr(offset, length));
    text += "\n\n";
  }
  // Runs over the finished text, so the placeholder is filled in wherever it stands, in the
  // notices as well.
  return with_version(std::move(text));
}

void licences_dialog_show(const OverlayHandle& overlay, std::size_t index) {
  const languages::Language language = languages::frame_language();
  md_dialog::DocumentDialogSpec spec;
  spec.editor.set_html_mode_in_place(false);
  // The title is filled in separately because it comes straight from the index and not from the
  // finished text.
  spec.title = with_version(component_at(index).name);
  spec.text = licence_component_text(index, language);
  spec.width = 520;
  spec.buttons.push_back({close_button(language), true});
  md_dialog::document_dialog_open(overlay, std::move(spec));
}

}  // namespace qim_app_shared::shell::dialogs::about::licences

/*
 * Builds the dialog body as a column holding a card, with a lock icon beside wrapped text, and a
 * button below it. build inserts the widgets and returns a hook that sizes them, because the
 * text's height is known only once the available width is. The hook redoes the card when the width
 * changes and reports the column's height for the dialog. connect_body_sizes does the arithmetic
 * for both of the hook's steps.
 */
#include "shell/dialogs/calendar/external/connect_dialog.h"

#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_icon.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::calendar::external {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using vw::WidgetId;

// Used by the widgets and by connect_body_sizes alike, so the width the text is measured at
// matches the room the row leaves it.
constexpr float kIcon = 22.0f;
constexpr float kCardPadding = 12.0f;
constexpr float kRowSpacing = 8.0f;


// A missing icon is fatal with the given message, so callers use the pointer without a null check.
const qim::vantrel_icon::IconSource* catalogued(std::string_view name, const char* message) {
  const auto* found = qim::vantrel_icon::icon_catalog_find(name);
  if (!found) qim::fatal(message);
  return found;
}

// A column stretches its children to its full width. A row puts them at its top edge, which keeps
// the lock beside the first line of a long text.
std::unique_ptr<vw::VantrelWidget> flex(bool vertical, float spacing) {
  vw::vantrel_flex::FlexLayout layout;
  layout.spacing = spacing;
  if (vertical) {
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    return std::make_unique<vw::vantrel_flex::VantrelColumn>(layout);
  }
  layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Start;
  return std::make_unique<vw::vantrel_flex::VantrelRow>(layout);
}

// Equal minimum and maximum pin a side to one size; a side given as none is left to the layout.
vc::LayoutProps fixed(std::optional<float> width, std::optional<float> height) {
  vc::LayoutProps props;
  props.min_width = props.max_width = width;
  props.min_height = props.max_height = height;
  return props;
}

}  // namespace

// The text gets what the card's padding, the icon and the gap leave: width 460 gives 460 - 24 - 22
// - 8 = 406, and a width too small for them gives 1, never zero or less. A text 50 high makes the
// card 50 + 24 = 74.
ConnectBodySizes connect_body_sizes(float width, std::optional<float> text_height) {
  ConnectBodySizes sizes;
  sizes.text_width = std::max(width - 2 * kCardPadding - kIcon - kRowSpacing, 1.0f);
  // A measured text counts as at least 20, the line height build sets. An unmeasured one is taken
  // as 100, which makes the card 124 high.
  const float text = text_height ? std::max(*text_height, 20.0f) : 100.0f;
  sizes.card_height = std::max(text, kIcon) + 2 * kCardPadding;
  return sizes;
}

dlg::DialogBodyHook ConnectGoogleBody::build(dlg::OverlayHandle& handle, dlg::VantrelController& c,
                                             dlg::DialogBodyContext& ctx) {
  const auto theme = qim::vantrel_theme::theme();
  // The column is the content host itself and every part a laid-out child,
  // so each gets its place inside the dialog (and taps reach it).
  vc::controller_replace_widget(c, ctx.content_host, flex(true, 12));
  // The column took the host's place under the same id, so this id serves for both.
  const WidgetId column = ctx.content_host;
  *ctx.main_widget = column;

  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration = vw::surface_style_from_theme();
  const float radius = std::max(theme.corner_radius, 0.0f);
  card->radii = {radius, radius, radius, radius};
  card->padding = {kCardPadding, kCardPadding, kCardPadding, kCardPadding};
  const WidgetId card_id = vc::controller_insert_child(c, column, vw::Rect{}, {}, std::move(card));
  vc::LayoutProps inside;
  inside.flex = 1;  // the card gives a flexible child its padded area; others keep no room
  const WidgetId row = vc::controller_insert_child(c, card_id, vw::Rect{}, inside, flex(false, kRowSpacing));
  const auto* lock = catalogued("lockclosed", "Google Material closed-lock icon must be catalogued");
  vc::controller_insert_child(c, row, vw::Rect{}, fixed(kIcon, kIcon),
                               std::make_unique<ui_common::DrawerIcon>(lock, theme.text_colour));
  auto text =
      std::make_unique<vw::vantrel_text::VantrelText>(languages::ui_text(texts::program::here_you_can_add));
  text->font_size = 14;
  text->line_height = 20;
  text->wrap = true;
  text->colour = theme.text_colour;
  // Inserted without a size: the hook sets it on its first run.
  const WidgetId text_id = vc::controller_insert_child(c, row, vw::Rect{}, {}, std::move(text));

  auto button = std::make_unique<vw::vantrel_button::VantrelButton>(
      vw::vantrel_button::VantrelButton::bordered(languages::ui_text(texts::calendar_import::google_calendar)));
  button->icon = catalogued("googlecalendar", "Google Calendar icon must be registered");
  button->icon_size = {38, 38};
  // The tap comes after build has returned, so the cells, the handle and the dialog's id are
  // captured by value.
  button->on_tap = [cells = m_cells, overlay = handle, dialog = ctx.overlay_id](const vw::Rect&) {
    start_google_connect(cells, overlay, dialog);
  };
  const WidgetId button_id = vc::controller_insert_child(c, column, vw::Rect{}, fixed(std::nullopt, 70), std::move(button));
  ctx.navigation.push_back(button_id);

  // Shared, because the hook cannot change a plain captured copy. Starting at 0 makes the first
  // real width count as a change.
  auto last_width = std::make_shared<float>(0.0f);
  return [=](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
    const float width = frame.available_width;
    // The tolerance keeps tiny rounding differences from causing a new measurement.
    if (std::fabs(width - *last_width) > 0.1f) {
      *last_width = width;
      // Only the width is used here, so the height passed in does not matter; the real one is
      // measured next and goes into the second call.
      const float text_width = connect_body_sizes(width, 0).text_width;
      const auto measured = vc::controller_measure_content_height(c, text_id, text_width);
      const ConnectBodySizes sizes = connect_body_sizes(width, measured);
      // The text is given the card's whole inner height, so it is never lower than the icon: a
      // measured 10 gives a card of 46 and a text box of 22.
      vc::controller_set_layout_props(c, text_id, fixed(sizes.text_width, sizes.card_height - 2 * kCardPadding));
      vc::controller_set_layout_props(c, card_id, fixed(std::nullopt, sizes.card_height));
    }
    // Done on every frame, after the new sizes are set, so the measurement includes them. If
    // nothing can be measured, the earlier heights stay.
    if (auto h = vc::controller_measure_content_height(c, column, width); h && *h > 0.0f && frame.cells) {
      frame.cells->content_height = std::max(*h, 1.0f);
      frame.cells->body_height = std::max(*h, 1.0f);
      frame.cells->height_exact = false;
    }
  };
}

// The body keeps its own copy of the cells for the button's tap. Cancel has no action and just
// closes.
qim::vantrel_overlay::runtime::OverlayId open_add_other_calendar_dialog(
    const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const GoogleConnectCells& cells) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::calendar_list::add_other_calendar);
  content.has_title = true;
  content.body = std::make_shared<ConnectGoogleBody>(cells);
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  content.has_buttons = true;
  content.min_size = std::array<float, 2>{360, 0};
  content.max_size = std::array<float, 2>{460, 0};
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external

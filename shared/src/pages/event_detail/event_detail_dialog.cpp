/*
 * Shows one event as an application dialog, or a short message when the store does not hold it.
 * The body builder inserts the coloured title band, the text lines and the button grid once, then
 * returns a hook that fits the grid to the width of each frame it is given. The hook shares
 * ownership of the grid object, which remembers widget ids and looks the widgets up again when
 * needed. The caller's actions travel through the body into the tap handlers of the buttons.
 */
#include "pages/event_detail/event_detail_dialog.h"

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/event_detail/card_button_grid.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelGrid/vantrel_grid.h"
#include "vantrel_widgets/vantrelStack/vantrel_stack.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::event_detail {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

namespace {

using WidgetId = dlg::WidgetId;

constexpr float kHeaderHeight = 92.0f;
constexpr float kCardWidth = 520.0f;


// Equal limits pin the height and leave the width to the parent's layout.
vc::LayoutProps fixed_height(float h) {
  vc::LayoutProps p;
  p.min_height = p.max_height = h;
  return p;
}

// Gives the style of the body lines; the title changes size and overflow on the returned widget
// before it is inserted.
std::unique_ptr<vw::vantrel_text::VantrelText> text_line(std::string text, std::uint32_t colour) {
  auto t = std::make_unique<vw::vantrel_text::VantrelText>(std::move(text));
  t->font_size = 14.0f;
  t->line_height = 20.0f;
  t->colour = colour;
  t->wrap = true;
  return t;
}

// The card's buttons in a grid whose columns follow the card's width.
class CardButtons {
 public:
  CardButtons(dlg::OverlayHandle& overlays, dlg::VantrelController& c, WidgetId parent, dlg::OverlayId card,
              CardActions actions, CardBusy busy)
      : m_control_height(std::max(qim::vantrel_theme::theme().input_height, 1.0f)), m_card(card), m_busy(std::move(busy)) {
    auto grid = std::make_unique<vw::vantrel_grid::VantrelGrid>();
    // The grid starts with the same count as m_columns. arrange() writes the count only when it
    // differs from that field, so the two must agree from the start.
    grid->column_count = m_columns;
    grid->column_gap = grid->row_gap = kCardGridGap;
    m_grid = vc::controller_insert_child(c, parent, {}, {}, std::move(grid));
    for (auto& action : actions) {
      auto button = std::make_unique<vw::vantrel_button::VantrelButton>(
          vw::vantrel_button::VantrelButton::bordered(action.label));
      const WidgetId id = vc::controller_insert_child(c, m_grid, {}, fixed_height(m_control_height), std::move(button));
      // The handler needs the button's own id, which exists only after insertion, so it is
      // attached to the inserted widget.
      auto* inserted = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id);
      inserted->on_tap = [overlays, card, id, action = std::move(action)](const vw::Rect&) mutable {
        // The action runs before the card closes, so the card is still open when its id is handed
        // over. A button without an action, such as Close, goes straight to closing.
        if (action.action) action.action(overlays, card, id);
        if (action.closes) qim::vantrel_overlay::runtime::overlay_close(overlays, card);
      };
      m_buttons.push_back(id);
    }
  }

  /// Lays the grid out for the card's content width; the buttons are off
  /// while the card is being handed over.
  void arrange(dlg::VantrelController& c, float content_width) {
    // Without a busy callback the card never counts as pending. The buttons are touched only when
    // the answer changes, so a steady state invalidates none of them.
    const bool pending = m_busy && m_busy(m_card);
    if (pending != m_pending) {
      m_pending = pending;
      for (WidgetId id : m_buttons) {
        auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id);
        if (!b) continue;
        b->enabled = !pending;
        vc::controller_invalidate(c, id);
      }
    }
    float widest = 0.0f;
    // A button whose width is not known counts as 0; card_button_grid raises a small widest width
    // to 64.
    for (WidgetId id : m_buttons) widest = std::max(widest, vc::controller_intrinsic_width(c, id).value_or(0.0f));
    // Takes the width with the body's padding still in it, since card_button_grid subtracts that
    // itself: 520 leaves 480 for the buttons.
    const CardButtonGrid grid = card_button_grid(widest, m_buttons.size(), content_width, m_control_height);
    if (grid.columns != m_columns) {
      m_columns = grid.columns;
      if (auto* g = vc::controller_widget_as<vw::vantrel_grid::VantrelGrid>(c, m_grid)) g->column_count = m_columns;
      vc::controller_invalidate(c, m_grid);
    }
    // This stays outside the branch above: three buttons that fit side by side match the initial
    // count of 3, and the grid would otherwise never get its height.
    vc::controller_set_layout_props(c, m_grid, fixed_height(grid.height));
  }

 private:
  // Read from the theme once, when the buttons are built, and used for both the buttons and the
  // height of the grid.
  float m_control_height;
  dlg::OverlayId m_card;
  // May be empty.
  CardBusy m_busy;
  // The state last written to the buttons.
  bool m_pending = false;
  std::size_t m_columns = 3;
  WidgetId m_grid = 0;
  std::vector<WidgetId> m_buttons;
};

// Holds what the card shows until the dialog asks for its content. build() gives the actions away,
// so one instance serves one dialog.
class EventViewBody final : public dlg::DialogBodyBuilder {
 public:
  EventViewBody(EventDetail detail, CardActions actions, CardBusy busy)
      : m_detail(std::move(detail)), m_actions(std::move(actions)), m_busy(std::move(busy)) {}

  dlg::DialogBodyHook build(dlg::OverlayHandle& overlays, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    const auto& theme = qim::vantrel_theme::theme();
    vw::vantrel_flex::FlexLayout column_layout;
    column_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    const WidgetId root = vc::controller_insert_child(c, ctx.content_host, {}, {},
                                                      std::make_unique<vw::vantrel_flex::VantrelColumn>(column_layout));
    *ctx.main_widget = root;
    // The title on a band in the calendar's colour.
    const WidgetId header = vc::controller_insert_child(
        c, root, {}, fixed_height(kHeaderHeight), std::make_unique<vw::vantrel_stack::VantrelStack>(vw::vantrel_stack::VantrelStack::overlay()));
    vw::SurfaceStyle band;
    band.fill = m_detail.colour;
    // The band goes in before the title, so that the title lies over it.
    vc::controller_insert_child(c, header, {}, {}, std::make_unique<vw::vantrel_surface::VantrelSurface>(band));
    // The text colour is derived from the band's, so the title stays readable on light and dark
    // calendars alike.
    auto title = text_line(m_detail.title, qim::vantrel_widgets::vantrel_calendar::contrast_text_colour(
                                               {m_detail.colour[0], m_detail.colour[1], m_detail.colour[2]}));
    title->font_size = 22.0f;
    title->line_height = 28.0f;
    // A title longer than the band holds ends in "..." where it is cut.
    title->overflow = vw::vantrel_text::TextOverflow::Ellipsis;
    vc::controller_insert_child(c, header, {}, {}, std::move(title));

    vw::vantrel_flex::FlexLayout body_layout;
    // Has to equal kCardBodyPadding, which card_button_grid takes off each side; changing one
    // alone would fit the columns to a width the body does not have.
    body_layout.padding_left = body_layout.padding_right = body_layout.padding_top = body_layout.padding_bottom = 20.0f;
    body_layout.spacing = 12.0f;
    body_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    const WidgetId body = vc::controller_insert_child(c, root, {}, {},
                                                      std::make_unique<vw::vantrel_flex::VantrelColumn>(body_layout));
    auto add = [&](std::string text, std::uint32_t colour) {
      vc::controller_insert_child(c, body, {}, {}, text_line(std::move(text), colour));
    };
    add(m_detail.calendar_name, theme.text_secondary_colour);
    // Empty texts get no widget, as even an empty line would take up the column's spacing.
    if (!m_detail.when.empty()) add(m_detail.when, theme.text_colour);
    if (!m_detail.description.empty())
      add(languages::ui_text(texts::event::description) + ": " + m_detail.description, theme.text_colour);
    if (!m_detail.location.empty())
      add(languages::ui_text(texts::event::location) + ": " + m_detail.location, theme.text_colour);
    for (const auto& tag : m_detail.tags) add(tag, theme.text_colour);
    // The card asks for 520 wide; its dialog's limits still apply.
    if (ctx.cells) ctx.cells->width_request = kCardWidth;
    // Shared because the returned hook must keep the object alive after build() has ended.
    auto buttons = std::make_shared<CardButtons>(overlays, c, body, ctx.overlay_id, std::move(m_actions), m_busy);
    return [buttons](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      buttons->arrange(c, frame.available_width);
    };
  }

 private:
  EventDetail m_detail;
  CardActions m_actions;
  CardBusy m_busy;
};

// Has no action and only closes. It serves both as the last button of an event's card and as the
// one button of the message dialog.
dlg::DialogButton close_button() {
  dlg::DialogButton close;
  close.label = ui_text(texts::common::close);
  close.closes = true;
  return close;
}

}  // namespace

OverlayId open_event_detail_dialog(const OverlayHandle& overlays, EventDetail detail, CardActions actions,
                                   CardBusy busy) {
  dlg::DialogContent content;
  content.title = ui_text(texts::event::event);
  content.has_title = true;
  // Added after the caller's actions, so Close is the last button. It sits in the body's grid with
  // the others, not among the dialog's own buttons.
  actions.push_back(close_button());
  content.body = std::make_shared<EventViewBody>(std::move(detail), std::move(actions), std::move(busy));
  content.margins = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{200, 240};
  // The width the body asks for, 520, lies within these limits of 200 and 600.
  content.max_size = std::array<float, 2>{600, 760};
  return dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
}

OverlayId build_event_detail_view(const CalendarHandle& store, const OverlayHandle& overlays,
                                  std::string_view event_id, CardActions actions, CardBusy busy) {
  // The detail is read once, here; the open card works on that copy.
  if (auto detail = event_detail_for(store, event_id, DetailTexts::load(languages::frame_language()))) {
    return open_event_detail_dialog(overlays, std::move(*detail), std::move(actions), std::move(busy));
  }
  // Here the body is plain text and Close is one of the dialog's own buttons; the caller's actions
  // and busy callback are not used, as there is no event to act on.
  dlg::DialogContent content;
  content.title = ui_text(texts::event::event);
  content.has_title = true;
  content.body = ui_text(texts::event::this_event_is_no);
  content.buttons.push_back(close_button());
  content.has_buttons = true;
  content.margins = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  return dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::event_detail

#include "pages/wellbeing/page_view/row_widgets.h"

#include <cmath>

#include "pages/wellbeing/habit_cards/card_rows.h"
#include "pages/wellbeing/habit_cards/page_text.h"
#include "pages/wellbeing/promo_art/promo_art.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_theme/wellbeing/wellbeing_colours.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_box.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelImage/vantrel_image.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/wellbeing/activity_card/activity_card.h"
#include "vantrel_widgets/wellbeing/progress_grid/progress_grid.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace flex = vw::vantrel_flex;
using vw::WidgetId;
using Rgba = std::array<float, 4>;

vc::LayoutProps fixed_height(float h) {
  vc::LayoutProps p;
  p.min_height = p.max_height = h;
  return p;
}

std::unique_ptr<vw::vantrel_text::VantrelText> text(std::string value, float size, float line_height,
                                                    std::uint32_t colour) {
  auto t = std::make_unique<vw::vantrel_text::VantrelText>(std::move(value));
  t->font_size = size;
  t->line_height = line_height;
  t->colour = colour;
  return t;
}

// A framed box: its children in a column inside the padding (left, right,
// top, bottom). It takes its children's height: fixed heights go on them.
std::unique_ptr<flex::VantrelBox> card(std::optional<Rgba> fill, float radius, std::array<float, 4> padding = {}) {
  const auto& theme = qim::vantrel_theme::theme();
  vw::SurfaceStyle style;
  style.fill = fill;
  style.decoration = vw::WidgetDecoration::uniform(theme.surface_border, 1.0f, radius);
  return std::make_unique<flex::VantrelBox>(
      flex::FlexLayout{padding[0], padding[1], padding[2], padding[3], 0, flex::MainAlignment::Start,
                       flex::CrossAlignment::Stretch, true},
      std::move(style));
}

std::unique_ptr<flex::VantrelColumn> column(float spacing = 0) {
  return std::make_unique<flex::VantrelColumn>(
      flex::FlexLayout{0, 0, 0, 0, spacing, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true});
}

std::unique_ptr<flex::VantrelRow> row(flex::FlexLayout layout) {
  layout.vertical = false;
  return std::make_unique<flex::VantrelRow>(layout);
}

std::unique_ptr<vw::vantrel_button::VantrelButton> button(std::string label, std::function<void()> action) {
  auto b = std::make_unique<vw::vantrel_button::VantrelButton>(vw::vantrel_button::VantrelButton::bordered(std::move(label)));
  if (action) b->on_tap = [action = std::move(action)](const auto&) { action(); };
  return b;
}

void mount_error_loading(vc::VantrelController& c, WidgetId parent) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
  vc::controller_insert_child(c, box, {}, fixed_height(40),
                              text(page_text(page_language(), 19, 157), 14, 16.8f, theme.text_colour));
}

void mount_habit_card(vc::VantrelController& c, WidgetId parent, const HabitCardChild& child, const CardCallbacks& cb) {
  const auto& theme = qim::vantrel_theme::theme();
  const ActivityCardModel& model = child.card;
  const auto root = vc::controller_insert_child(c, parent, {}, {}, column(0));

  const auto fill = card_header_fill(model.colour);
  const std::uint32_t title_colour =
      fill ? qim::vantrel_widgets::vantrel_calendar::contrast_text_colour({(*fill)[0], (*fill)[1], (*fill)[2]})
           : theme.text_colour;
  const auto header = vc::controller_insert_child(c, root, {}, {}, card(fill, theme.corner_radius, {12, 8, 6, 6}));
  const auto header_row = vc::controller_insert_child(
      c, header, {}, {}, row({0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
  vc::LayoutProps grow = fixed_height(36);
  grow.flex = 1;
  vc::controller_insert_child(c, header_row, {}, grow, text(model.title, 17, 22, title_colour));
  auto settings = button("\u2699", cb.settings);
  // The gear is drawn from the icon set; the label stays as its name and
  // shows only where the set has no such icon.
  settings->icon = qim::vantrel_icon::icon_catalog_find("settings");
  settings->icon_only = settings->icon != nullptr;
  if (fill) {
    settings->style.fill_alpha = 0;
    settings->style.decoration = {};
    settings->style.label_colour = title_colour;
    settings->style.icon_colour = title_colour;
  }
  vc::LayoutProps settings_size;
  settings_size.min_width = 20;
  vc::controller_insert_child(c, header_row, {}, settings_size, std::move(settings));

  const bool question = !model.subtitle.empty(), progress = !model.detail_text.empty();
  const float texts_height = question && progress ? 38.0f : question || progress ? 18.0f : 0.0f;
  const float block = question && progress ? 46.0f : question || progress ? 26.0f : 0.0f;
  const float rows = float(card_grid_rows(model));
  const auto body = vc::controller_insert_child(c, root, {}, fixed_height(19 * rows + 116 + block), column(8));
  const auto texts = vc::controller_insert_child(c, body, {}, fixed_height(texts_height), column(2));
  const auto q = vc::controller_insert_child(c, texts, {}, fixed_height(18), text(model.subtitle, 13, 18, theme.text_colour));
  const auto p =
      vc::controller_insert_child(c, texts, {}, fixed_height(18), text(model.detail_text, 13, 18, theme.text_secondary_colour));
  vc::controller_set_visible(c, q, question);
  vc::controller_set_visible(c, p, progress);
  vc::controller_set_visible(c, texts, question || progress);

  // No padding: the grid's rows and marker band take the box's whole height.
  const auto grid_box = vc::controller_insert_child(c, body, {}, {}, card(theme.surface_fill, theme.corner_radius));
  auto grid = std::make_unique<vw::wellbeing::progress_grid::VantrelWellbeingProgressGrid>();
  wellbeing_card_rows(model, *grid);
  grid->on_day = [view = cb.view](std::uint64_t) {
    if (view) view();
  };
  grid->on_page = [choice = cb.grid_choice](bool compact) {
    if (choice) choice(compact);
  };
  const auto grid_id = vc::controller_insert_child(c, grid_box, {}, fixed_height(19 * rows + 44), std::move(grid));
  vc::controller_set_visible(c, grid_id, !model.load_failed);
  if (model.load_failed) mount_error_loading(c, grid_box);

  const auto buttons = vc::controller_insert_child(
      c, body, {}, fixed_height(32), row({0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, false}));
  vc::controller_insert_child(c, buttons, {}, grow, button(model.action_label, cb.check_in));
  vc::controller_insert_child(c, buttons, {}, grow, button(page_text(page_language(), 19, 143), cb.view));
}

void mount_header(vc::VantrelController& c, WidgetId parent, bool failed) {
  const auto& theme = qim::vantrel_theme::theme();
  if (failed) {
    const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
    vc::controller_insert_child(c, box, {}, fixed_height(55.5f),
                                text(page_text(page_language(), 19, 157), 14, 16.8f, theme.text_colour));
    return;
  }
  const Rgba banner{theme.control_border[0] * 0.45f, theme.control_border[1] * 0.45f, theme.control_border[2] * 0.45f, 1.0f};
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(banner, theme.corner_radius));
  const auto line = vc::controller_insert_child(
      c, box, {}, fixed_height(71.5f), row({16, 16, 8, 8, 12, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
  vc::LayoutProps grow = fixed_height(30);
  grow.flex = 1;
  vc::controller_insert_child(c, line, {}, grow, text(page_text(page_language(), 19, 156), 22, 30, 0xFFFFFFFFu));
  vc::LayoutProps art;
  art.min_width = art.max_width = 104;
  art.min_height = art.max_height = 55.5f;
  vc::controller_insert_child(c, line, {}, art, std::make_unique<vw::vantrel_image::VantrelImage>(wellbeing_promo_art()));
}

void mount_message(vc::VantrelController& c, WidgetId parent, const std::string& message) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
  auto t = text(message, 14, 16.8f, theme.text_colour);
  t->wrap = true;
  vc::controller_insert_child(c, box, {}, fixed_height(96), std::move(t));
}

void mount_journal_card(vc::VantrelController& c, WidgetId parent, const ActivityCardModel& model) {
  auto w = std::make_unique<vw::wellbeing::activity_card::VantrelWellbeingActivityCard>();
  w->title = model.title;
  w->second_line = model.subtitle;
  w->third_line = model.detail_text;
  for (std::size_t i = 0; i < model.days.size() && i < 366; ++i) {
    w->days.push_back({model.days[i].progress, static_cast<std::uint8_t>(model.days[i].state)});
  }
  w->week_start_offset = model.weekday_offset % 7;
  vc::controller_insert_child(c, parent, {}, fixed_height(158), std::move(w));
}

void mount_texts(vc::VantrelController& c, WidgetId parent, const WellbeingTile& tile) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
  const auto line = vc::controller_insert_child(
      c, box, {}, fixed_height(tile_height(tile) - 16),
      row({0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
  vc::LayoutProps grow = fixed_height(tile_height(tile) - 16);
  grow.flex = 1;
  const auto texts = vc::controller_insert_child(c, line, {}, grow, column(0));
  if (!tile.title.empty()) vc::controller_insert_child(c, texts, {}, fixed_height(20), text(tile.title, 15, 20, theme.text_colour));
  for (const auto& l : tile.lines) {
    vc::controller_insert_child(c, texts, {}, fixed_height(18), text(l, 12, 16, theme.text_secondary_colour));
  }
  if (tile.indicator) {
    vc::LayoutProps mark;
    mark.min_width = mark.max_width = 16;
    mark.min_height = mark.max_height = 20;
    vc::controller_insert_child(c, line, {}, mark, text("\u203A", 18, 20, theme.text_secondary_colour));
  }
}

}  // namespace

std::optional<Rgba> card_header_fill(const std::string& colour) {
  const auto bytes = qim::vantrel_colour::parse_hex_colour(colour);
  if (!bytes) return std::nullopt;
  return qim::vantrel_theme::wellbeing::linear_colour(*bytes);
}

void mount_row_content(vc::VantrelController& c, WidgetId parent, const WellbeingTile& tile, const CardCallbacks& cb) {
  if (const auto* habit = std::get_if<HabitCardChild>(&tile.child)) return mount_habit_card(c, parent, *habit, cb);
  if (const auto* header = std::get_if<HeaderChild>(&tile.child)) return mount_header(c, parent, header->load_failed);
  if (const auto* message = std::get_if<MessageChild>(&tile.child)) return mount_message(c, parent, message->text);
  if (const auto* journal = std::get_if<JournalCardChild>(&tile.child)) return mount_journal_card(c, parent, journal->card);
  if (tile.row_id != -1) mount_texts(c, parent, tile);
}

}  // namespace qim_app_shared::pages::wellbeing

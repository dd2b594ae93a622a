/*
 * Builds the widget tree of one list row and edits a habit card's tree in place when its data
 * changes. mount_row_content picks a builder by the tile's child, and only the habit card hands
 * back its widget ids. patch_habit_card later takes those ids with new data and writes just the
 * differences, using the same height and grid helpers as the mount so that both end in the same
 * layout. If it has to build the card again it overwrites the ids, so callers must keep using the
 * struct they passed and not older copies of it.
 */
#include "pages/wellbeing/page_view/row_widgets.h"

#include <cmath>

#include "languages/ui_text.h"
#include "pages/wellbeing/habit_cards/card_rows.h"
#include "pages/wellbeing/promo_art/promo_art.h"
#include "texts/text_ids.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "wellbeing/colours/wellbeing_colours.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_box.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelImage/vantrel_image.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "wellbeing/widgets/activity_card/activity_card.h"
#include "wellbeing/widgets/progress_grid/progress_grid.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace flex = vw::vantrel_flex;
using vw::WidgetId;
using Rgba = std::array<float, 4>;

// Equal minimum and maximum pin the height and leave the width open; callers that want a share of
// a row's width set flex on the result.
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
  // Set here so that the layouts passed in can leave the direction out.
  layout.vertical = false;
  return std::make_unique<flex::VantrelRow>(layout);
}

std::unique_ptr<vw::vantrel_button::VantrelButton> button(std::string label, std::function<void()> action) {
  auto b = std::make_unique<vw::vantrel_button::VantrelButton>(vw::vantrel_button::VantrelButton::bordered(std::move(label)));
  // An empty action leaves on_tap unset, so the button is drawn but calls nothing.
  if (action) b->on_tap = [action = std::move(action)](const auto&) { action(); };
  return b;
}

// Returns the outer box, so that hiding that one id hides the frame together with its text.
WidgetId mount_error_loading(vc::VantrelController& c, WidgetId parent) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
  vc::controller_insert_child(
      c, box, {}, fixed_height(40),
      text(languages::ui_text(texts::wellbeing::error_loading), 14, 16.8f, theme.text_colour));
  return box;
}

// The heights that follow the card's data: its two text lines and its grid's weeks.
struct CardHeights {
  float texts = 0, body = 0, grid = 0;
};

// One text line takes 18 and two take 18 + 2 + 18 = 38, the 2 being the spacing of the texts
// column. The block adds the body's spacing of 8 to that, giving 26 or 46. With both texts and
// five grid rows the result is texts 38, body 95 + 116 + 46 = 257 and grid 95 + 44 = 139. The 19
// per row and the constants must stay in step with what the card mounts below.
CardHeights card_heights(const ActivityCardModel& model) {
  const bool question = !model.subtitle.empty(), progress = !model.detail_text.empty();
  const float texts = question && progress ? 38.0f : question || progress ? 18.0f : 0.0f;
  const float block = question && progress ? 46.0f : question || progress ? 26.0f : 0.0f;
  const float rows = float(card_grid_rows(model));
  return {texts, 19 * rows + 116 + block, 19 * rows + 44};
}

// Mounts from the outside in, since each insert needs its parent's id, and records the ids a later
// patch will need. Parts whose presence depends on the data are always mounted and then shown or
// hidden.
HabitCardWidgets mount_habit_card(vc::VantrelController& c, WidgetId parent, const HabitCardChild& child,
                                  const CardCallbacks& cb) {
  const auto& theme = qim::vantrel_theme::theme();
  const ActivityCardModel& model = child.card;
  HabitCardWidgets w;
  w.holder = parent;
  // Kept as drawn: a patch compares it with the new colour to see whether the header must be built
  // again.
  w.colour = model.colour;
  // Kept so that the card can be mounted again without the caller supplying them a second time.
  w.callbacks = cb;
  const auto root = vc::controller_insert_child(c, parent, {}, {}, column(0));
  w.root = root;

  const auto fill = card_header_fill(model.colour);
  // A habit colour that does not parse gives no fill, and the title then falls back to the theme's
  // text colour.
  const std::uint32_t title_colour =
      fill ? qim::vantrel_widgets::vantrel_calendar::contrast_text_colour({(*fill)[0], (*fill)[1], (*fill)[2]})
           : theme.text_colour;
  const auto header = vc::controller_insert_child(c, root, {}, {}, card(fill, theme.corner_radius, {12, 8, 6, 6}));
  w.header = header;
  const auto header_row = vc::controller_insert_child(
      c, header, {}, {}, row({0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
  // Used again for the two buttons at the bottom of the card, which get equal flex and so equal
  // claims on their row.
  vc::LayoutProps grow = fixed_height(36);
  grow.flex = 1;
  w.title = vc::controller_insert_child(c, header_row, {}, grow, text(model.title, 17, 22, title_colour));
  auto settings = button("\u2699", cb.settings);
  // The gear is drawn from the icon set; the label stays as its name and
  // shows only where the set has no such icon.
  settings->icon = qim::vantrel_icon::icon_catalog_find("settings");
  settings->icon_only = settings->icon != nullptr;
  // On a coloured header the button loses its own fill and border and takes the title's colour, so
  // both contrast with the same background. Without a fill it keeps its bordered look.
  if (fill) {
    settings->style.fill_alpha = 0;
    settings->style.decoration = {};
    settings->style.label_colour = title_colour;
    settings->style.icon_colour = title_colour;
  }
  // An icon-only button measures no height of its own; it takes the title's
  // line height so that the gear it draws can be tapped.
  vc::LayoutProps settings_size;
  settings_size.min_width = 20;
  settings_size.min_height = 36;
  vc::controller_insert_child(c, header_row, {}, settings_size, std::move(settings));

  const bool question = !model.subtitle.empty(), progress = !model.detail_text.empty();
  const CardHeights heights = card_heights(model);
  const auto body = vc::controller_insert_child(c, root, {}, fixed_height(heights.body), column(8));
  const auto texts = vc::controller_insert_child(c, body, {}, fixed_height(heights.texts), column(2));
  // Both lines are mounted even when their text is empty, so a patch that brings a first subtitle
  // or detail text only has to show a widget that already has an id.
  const auto q = vc::controller_insert_child(c, texts, {}, fixed_height(18), text(model.subtitle, 13, 18, theme.text_colour));
  const auto p =
      vc::controller_insert_child(c, texts, {}, fixed_height(18), text(model.detail_text, 13, 18, theme.text_secondary_colour));
  vc::controller_set_visible(c, q, question);
  vc::controller_set_visible(c, p, progress);
  // The column is hidden as well when both lines are, matching the height of 0 that card_heights
  // gives it.
  vc::controller_set_visible(c, texts, question || progress);
  w.body = body;
  w.texts = texts;
  w.question = q;
  w.progress = p;

  // No padding: the grid's rows and marker band take the box's whole height.
  const auto grid_box = vc::controller_insert_child(c, body, {}, {}, card(theme.surface_fill, theme.corner_radius));
  auto grid = std::make_unique<vw::wellbeing::progress_grid::VantrelWellbeingProgressGrid>();
  wellbeing_card_rows(model, *grid);
  // The day number is ignored: a tap on a day does the same as the view button.
  grid->on_day = [view = cb.view](std::uint64_t) {
    if (view) view();
  };
  grid->on_page = [choice = cb.grid_choice](bool compact) {
    if (choice) choice(compact);
  };
  w.grid = vc::controller_insert_child(c, grid_box, {}, fixed_height(heights.grid), std::move(grid));
  // The grid and the error box share one frame, and load_failed shows exactly one of them.
  vc::controller_set_visible(c, w.grid, !model.load_failed);
  // Mounted hidden, so that a later failure only has to show it.
  w.error = mount_error_loading(c, grid_box);
  vc::controller_set_visible(c, w.error, model.load_failed);

  const auto buttons = vc::controller_insert_child(
      c, body, {}, fixed_height(32), row({0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, false}));
  w.action = vc::controller_insert_child(c, buttons, {}, grow, button(model.action_label, cb.check_in));
  vc::controller_insert_child(c, buttons, {}, grow,
                              button(languages::ui_text(texts::wellbeing::view_habit), cb.view));
  return w;
}

// Both forms come to the same height inside the frame: the failed one is 55.5 of text plus 8 + 8
// of padding, which is the 71.5 given to the normal banner's line.
void mount_header(vc::VantrelController& c, WidgetId parent, bool failed) {
  const auto& theme = qim::vantrel_theme::theme();
  if (failed) {
    const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
    vc::controller_insert_child(
        c, box, {}, fixed_height(55.5f),
        text(languages::ui_text(texts::wellbeing::error_loading), 14, 16.8f, theme.text_colour));
    return;
  }
  // The control border's colour at 45 percent and fully opaque, so a channel of 0.6 becomes 0.27.
  // The title on it is always white.
  const Rgba banner{theme.control_border[0] * 0.45f, theme.control_border[1] * 0.45f, theme.control_border[2] * 0.45f, 1.0f};
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(banner, theme.corner_radius));
  const auto line = vc::controller_insert_child(
      c, box, {}, fixed_height(71.5f), row({16, 16, 8, 8, 12, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
  vc::LayoutProps grow = fixed_height(30);
  grow.flex = 1;
  vc::controller_insert_child(c, line, {}, grow,
                              text(languages::ui_text(texts::wellbeing::my_habits), 22, 30, 0xFFFFFFFFu));
  vc::LayoutProps art;
  art.min_width = art.max_width = 104;
  // 71.5 less the line's padding of 8 above and below leaves 55.5, so the art fills the line
  // exactly.
  art.min_height = art.max_height = 55.5f;
  vc::controller_insert_child(c, line, {}, art, std::make_unique<vw::vantrel_image::VantrelImage>(wellbeing_promo_art()));
}

void mount_message(vc::VantrelController& c, WidgetId parent, const std::string& message) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
  auto t = text(message, 14, 16.8f, theme.text_colour);
  t->wrap = true;
  // The height is fixed however long the message is. At a line height of 16.8 five wrapped lines
  // need 84 and fit; a sixth would need 100.8.
  vc::controller_insert_child(c, box, {}, fixed_height(96), std::move(t));
}

void mount_journal_card(vc::VantrelController& c, WidgetId parent, const ActivityCardModel& model) {
  auto w = std::make_unique<vw::wellbeing::activity_card::VantrelWellbeingActivityCard>();
  w->title = model.title;
  w->second_line = model.subtitle;
  w->third_line = model.detail_text;
  // At most 366 days are taken, from the front; later ones are left out.
  for (std::size_t i = 0; i < model.days.size() && i < 366; ++i) {
    w->days.push_back({model.days[i].progress, static_cast<std::uint8_t>(model.days[i].state)});
  }
  // The remainder keeps the offset within one week: 9 becomes 2.
  w->week_start_offset = model.weekday_offset % 7;
  vc::controller_insert_child(c, parent, {}, fixed_height(158), std::move(w));
}

void mount_texts(vc::VantrelController& c, WidgetId parent, const WellbeingTile& tile) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto box = vc::controller_insert_child(c, parent, {}, {}, card(theme.surface_fill, theme.corner_radius, {12, 12, 8, 8}));
  // The 16 is the frame's padding of 8 above and below, so a tile height of 72 leaves 56 for the
  // line. Changing that padding means changing this number here and in the column's height below.
  const auto line = vc::controller_insert_child(
      c, box, {}, fixed_height(tile_height(tile) - 16),
      row({0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
  vc::LayoutProps grow = fixed_height(tile_height(tile) - 16);
  grow.flex = 1;
  const auto texts = vc::controller_insert_child(c, line, {}, grow, column(0));
  // An empty title takes no space, and the lines start at the top of the column.
  if (!tile.title.empty()) vc::controller_insert_child(c, texts, {}, fixed_height(20), text(tile.title, 15, 20, theme.text_colour));
  for (const auto& l : tile.lines) {
    vc::controller_insert_child(c, texts, {}, fixed_height(18), text(l, 12, 16, theme.text_secondary_colour));
  }
  // The mark has a fixed size and no flex, so the texts column takes the width beside it.
  if (tile.indicator) {
    vc::LayoutProps mark;
    mark.min_width = mark.max_width = 16;
    mark.min_height = mark.max_height = 20;
    vc::controller_insert_child(c, line, {}, mark, text("\u203A", 18, 20, theme.text_secondary_colour));
  }
}

}  // namespace

// Returns nothing for a string that does not parse, which callers must handle, as the habit card
// does with theme colours.
std::optional<Rgba> card_header_fill(const std::string& colour) {
  const auto bytes = qim::vantrel_colour::parse_hex_colour(colour);
  if (!bytes) return std::nullopt;
  return qim::vantrel_theme::wellbeing::linear_colour(*bytes);
}

// Checks the kinds of child in turn. A tile with none of them is drawn from its title and lines,
// except that row id -1 mounts nothing. Only a habit card returns widgets, so an empty result is
// normal for every other row.
std::optional<HabitCardWidgets> mount_row_content(vc::VantrelController& c, WidgetId parent, const WellbeingTile& tile,
                                                  const CardCallbacks& cb) {
  if (const auto* habit = std::get_if<HabitCardChild>(&tile.child)) return mount_habit_card(c, parent, *habit, cb);
  if (const auto* header = std::get_if<HeaderChild>(&tile.child)) {
    mount_header(c, parent, header->load_failed);
  } else if (const auto* message = std::get_if<MessageChild>(&tile.child)) {
    mount_message(c, parent, message->text);
  } else if (const auto* journal = std::get_if<JournalCardChild>(&tile.child)) {
    mount_journal_card(c, parent, journal->card);
  } else if (tile.row_id != -1) {
    mount_texts(c, parent, tile);
  }
  return std::nullopt;
}

// Either edits the mounted card or, when that is not possible, replaces it. An edit leaves the
// callbacks from the mount in place, so they must go on serving this card for as long as it is
// mounted.
CardPatch patch_habit_card(vc::VantrelController& c, WidgetId row, HabitCardWidgets& w, const HabitCardChild& child) {
  namespace vt = vw::vantrel_text;
  const ActivityCardModel& model = child.card;
  auto* title = vc::controller_widget_as<vt::VantrelText>(c, w.title);
  auto* question = vc::controller_widget_as<vt::VantrelText>(c, w.question);
  auto* progress = vc::controller_widget_as<vt::VantrelText>(c, w.progress);
  auto* grid = vc::controller_widget_as<vw::wellbeing::progress_grid::VantrelWellbeingProgressGrid>(c, w.grid);
  auto* action = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, w.action);
  // Every widget touched below must still exist with its expected type. The helpers further down
  // read the controller's entries without testing them for null and rely on this check.
  const bool complete = title && question && progress && grid && action && vc::controller_entry(c, w.root) &&
                        vc::controller_entry(c, w.body) && vc::controller_entry(c, w.texts) && vc::controller_entry(c, w.error);
  if (!complete || model.colour != w.colour) {
    // The header's fill decides the title's and the settings button's colours:
    // drawing the card again keeps them matched.
    if (vc::controller_entry(c, w.root)) vc::controller_remove_subtree(c, w.root);
    // Taken out first, because the assignment below replaces the whole struct, callbacks included.
    CardCallbacks callbacks = std::move(w.callbacks);
    // The card goes back where it was mounted; the row itself is the fallback when no holder was
    // recorded or it is gone.
    const WidgetId holder = w.holder != 0 && vc::controller_entry(c, w.holder) ? w.holder : row;
    w = mount_habit_card(c, holder, child, callbacks);
    vc::controller_mark_dirty(c, holder);
    // The holder can be a widget other than the row, in which case both need a new layout.
    if (holder != row) vc::controller_mark_dirty(c, row);
    return CardPatch::Remounted;
  }
  // Set by each helper only on a real difference, so a patch with identical data invalidates
  // nothing and reports Unchanged.
  bool changed = false;
  const auto replace_text = [&](vt::VantrelText& widget, WidgetId id, const std::string& value) {
    if (widget.text == value) return;
    widget.text = value;
    vc::controller_invalidate(c, id);
    changed = true;
  };
  // Skipping an equal value matters for the result too: showing what is already shown must not
  // count as a change.
  const auto show = [&](WidgetId id, bool visible) {
    if (vc::controller_entry(c, id)->visible == visible) return;
    vc::controller_set_visible(c, id, visible);
    changed = true;
  };
  const auto set_height = [&](WidgetId id, float height) {
    if (vc::controller_set_layout_props(c, id, fixed_height(height))) changed = true;
  };
  replace_text(*title, w.title, model.title);
  // The button keeps its caption in label, so the text helper cannot be used for it.
  if (action->label != model.action_label) {
    action->label = model.action_label;
    vc::controller_invalidate(c, w.action);
    changed = true;
  }
  replace_text(*question, w.question, model.subtitle);
  replace_text(*progress, w.progress, model.detail_text);
  // The same emptiness tests as in the mount, so the visible lines agree with the heights set
  // next.
  show(w.question, !model.subtitle.empty());
  show(w.progress, !model.detail_text.empty());
  show(w.texts, !model.subtitle.empty() || !model.detail_text.empty());
  // Worked out afresh each time. If a card with five grid rows loses its detail text but keeps its
  // subtitle, texts goes from 38 to 18 and body from 257 to 237, while the grid stays at 139.
  const CardHeights heights = card_heights(model);
  set_height(w.texts, heights.texts);
  set_height(w.body, heights.body);
  set_height(w.grid, heights.grid);
  // The grid is refilled as a whole, so it is compared first and left alone when its rows already
  // match.
  if (!card_rows_match(model, *grid)) {
    wellbeing_card_rows(model, *grid);
    vc::controller_invalidate(c, w.grid);
    changed = true;
  }
  // After a failure the grid is only hidden. It stays mounted and is kept up to date, so a later
  // successful load needs no new widgets.
  show(w.grid, !model.load_failed);
  show(w.error, model.load_failed);
  return changed ? CardPatch::Patched : CardPatch::Unchanged;
}

}  // namespace qim_app_shared::pages::wellbeing

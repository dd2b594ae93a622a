/*
 * Turns one drawer row into widgets inside a container the caller names, and supplies the
 * measurements, swatch colour and menu choices that go with it. The builder empties the container,
 * switches on the row's kind and inserts controls in order through the small helpers. Input leaves
 * through callbacks copied out of the context, while visibility is read from the store at build
 * time. Row heights are computed apart from the widgets, so both sides must agree on when a
 * message or a note needs extra height.
 */
#include "shell/drawers/calendar_drawer_rows.h"

#include <algorithm>
#include <cmath>

#include "base/ascii_case.h"
#include "base/log.h"
#include "base/unicode_space.h"
#include "core/calendar_store/calendar_handle.h"
#include "languages/translate.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_icon.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace qim_app_shared::shell::drawers {

using ui_common::DrawerIcon;

namespace {

namespace ctl = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using Kind = CalendarDrawerRowKind;
using vw::vantrel_button::VantrelButton;
using vw::vantrel_checkbox::VantrelCheckbox;
using vw::vantrel_dropdown::VantrelDropdown;
using vw::vantrel_label::VantrelLabel;

constexpr const char* kLogTarget = "qim_app_shared::shell::drawers";

const qim::vantrel_icon::IconSource* icon(std::string_view name) { return qim::vantrel_icon::icon_catalog_find(name); }

// A control whose icon the catalog lacks is still built, without its icon,
// and the gap is logged: a missing drawing must not take the drawer down.
const qim::vantrel_icon::IconSource* required_icon(std::string_view name, std::string_view message) {
  const auto* found = icon(name);
  if (!found) qim::log::warn(kLogTarget, message);
  return found;
}

// Setting minimum and maximum to the same value pins the size, so the layout can neither stretch
// nor shrink the control.
ctl::LayoutProps fixed(float w, float h) {
  ctl::LayoutProps p;
  p.min_width = p.max_width = w;
  p.min_height = p.max_height = h;
  return p;
}

// No maximum is set, so the widget may grow; an empty `w` leaves the width without a minimum too.
ctl::LayoutProps at_least(std::optional<float> w, float h) {
  ctl::LayoutProps p;
  p.min_width = w;
  p.min_height = h;
  return p;
}

// A text that takes the row's free width (a label has no width of its own
// in a row) and at least `h` of height.
ctl::LayoutProps filling(float h) {
  ctl::LayoutProps p;
  p.min_height = h;
  p.flex = 1.0f;
  return p;
}

// The rect stays empty because size and growth are stated through `props`. Ownership of the widget
// passes to the controller.
void add(ctl::VantrelController& c, WidgetId container, ctl::LayoutProps props, std::unique_ptr<vw::VantrelWidget> w) {
  ctl::controller_insert_widget(c, container, vw::Rect{}, props, std::move(w));
}

// `insets` runs left, right, top, bottom: {4, 4, 8, 0} pads both sides by 4 and the top by 8.
std::unique_ptr<VantrelLabel> label(std::string text, float size, float line, std::array<float, 4> insets) {
  auto l = std::make_unique<VantrelLabel>(std::move(text));
  l->font_size = size;
  l->line_height = line;
  l->padding_left = insets[0];
  l->padding_right = insets[1];
  l->padding_top = insets[2];
  l->padding_bottom = insets[3];
  return l;
}

// The drawer is too narrow for labels: each icon names its action in its hover hint.
std::unique_ptr<VantrelButton> icon_button(const qim::vantrel_icon::IconSource* i, std::string hint,
                                           std::function<void()> action) {
  auto b = std::make_unique<VantrelButton>();
  b->icon = i;
  b->hint = std::move(hint);
  b->icon_only = true;
  b->icon_size = {16.0f, 16.0f};
  // The action is moved into the button, so it outlives the build. The test matters because
  // calling an empty std::function throws; a shell that leaves an action unset gets a button that
  // does nothing.
  b->on_tap = [action = std::move(action)](const vw::Rect&) {
    if (action) action();
  };
  return b;
}

std::unique_ptr<VantrelCheckbox> swatch(const CalendarDrawerRow& row, bool visible,
                                        std::function<void(bool)> on_change) {
  auto s = std::make_unique<VantrelCheckbox>(visible);
  s->accessible_name = row.title;  // the box shows or hides the calendar beside it
  const auto fill = calendar_swatch_colour(row);
  // The same fill goes into all the styles, so the calendar's colour stays the same whichever
  // style is drawn.
  for (auto& style : s->styles) style.fill = fill;
  // The tick colour is derived from the fill, so it has to follow the calendar's colour rather
  // than the theme.
  s->tick_colour = qim::vantrel_widgets::vantrel_calendar::contrast_text_colour({fill[0], fill[1], fill[2]});
  s->tick_size = 16.0f;
  s->on_change = std::move(on_change);
  return s;
}

// Falls back silently from the first name to the second; a warning is logged only when the catalog
// has neither.
const qim::vantrel_icon::IconSource* add_icon() {
  if (const auto* i = icon("caladd")) return i;
  return required_icon("eventadd", "calendar add icon must be registered");
}

// The id under which the store is asked for visibility. Service ids are trimmed, external ids are
// taken as they are, and a row without a calendar gives an empty string.
std::string visibility_id(const CalendarDrawerRow& row) {
  if (row.kind == Kind::ExternalCalendar) return row.external_id;
  return row.calendar ? std::string(qim::trim_unicode_space(row.calendar->id)) : std::string();
}

}  // namespace

// The drawer's synchronisation sizes rows with this before their widgets exist, so a change to a
// row's content below may need a new height here. A subtitle of nothing but white space counts as
// none, by the same test the builder uses.
float calendar_drawer_row_height(const CalendarDrawerRow& row) {
  switch (row.kind) {
    case Kind::SectionHeader:
    case Kind::OtherCalendarsHeader: return 56.0f;
    case Kind::Calendar: return 44.0f;
    case Kind::ExternalCalendar: return row.note.empty() ? 44.0f : 60.0f;
    case Kind::Message: return qim::trim_unicode_space(row.subtitle).empty() ? 48.0f : 92.0f;
  }
  return 44.0f;
}

// The first steps repeat the rule of `side_drawer_width`: 42% of the available width, held to
// 320..420, but no more than is available. Then 32 is taken off and the result capped at 248. A
// width of 1000 gives 420, then 388, then 248; a width of 250 gives 250, then 218. The cap applies
// from 280 available pixels upwards.
float calendar_drawer_row_width(float logical_width, float inset_left, float inset_right) {
  const float avail = std::max(logical_width - inset_left - inset_right, 0.0f);
  const float drawer = std::min(std::min(std::max(0.42f * avail, 320.0f), 420.0f), avail);
  return std::min(std::max(drawer - 32.0f, 0.0f), 248.0f);
}

std::array<float, 4> calendar_swatch_colour(const CalendarDrawerRow& row) {
  const auto bytes = qim::vantrel_colour::parse_hex_colour(row.colour);
  if (!bytes) {
    if (row.kind == Kind::ExternalCalendar) return {0.42f, 0.55f, 0.72f, 1.0f};
    return {1.0f, 1.0f, 1.0f, 1.0f};
  }
  std::array<float, 4> out{0, 0, 0, 1.0f};
  for (int i = 0; i < 3; ++i) {
    const float v = std::min(float((*bytes)[i]) / 255.0f, 1.0f);
    // Decodes an sRGB channel to linear light, with the straight segment near black. Byte 128 is
    // 0.502 and becomes about 0.216; byte 10 is 0.039, under the threshold, and becomes about
    // 0.003.
    out[i] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  }
  return out;
}

// The keys are what `calendar_action` later receives, so they must stay in step with the shell's
// handling; the labels are only for display. Options exist for own calendars and for others where
// the role is "admin" in any letter case. An empty result also means that the row gets no menu
// button.
std::vector<std::pair<std::string, std::string>> calendar_more_options(const CalendarDrawerRow& row, languages::Language language) {
  if (row.kind != Kind::Calendar || !row.calendar) return {};
  const std::string_view role = qim::trim_unicode_space(row.calendar->role);
  if (!row.in_own_section && !qim::ascii_iequals(role, "admin")) return {};
  std::vector<std::pair<std::string, std::string>> options{
      {"edit", std::string(languages::translate(language, texts::calendar_form::edit_calendar))},
      {"sharing", std::string(languages::translate(language, texts::sharing::share))},
      {"export_ics", std::string(languages::translate(language, texts::program::export_as_ics))},
      {"delete", std::string(languages::translate(language, texts::calendar_form::delete_calendar))}};
  // Being primary concerns the user's own calendars, so an admin of a shared one is not offered
  // it, nor is the calendar that is already the default.
  if (row.in_own_section && !row.is_default)
    options.emplace_back("make_primary",
                         std::string(languages::translate(language, texts::calendar_form::make_primary)));
  return options;
}

// `add_button` is written only when the own-calendars heading is built. Other rows leave it alone,
// so a caller can pass one variable through a whole pass and must clear it beforehand.
void build_calendar_drawer_row_widgets(ctl::VantrelController& c, WidgetId container, const CalendarDrawerRow& row,
                                       const CalendarEntryContext& ctx, std::optional<WidgetId>& add_button) {
  // Old children go first; otherwise a second build would add its controls beside the earlier
  // ones.
  for (const WidgetId child : ctl::controller_children_of(c, container)) ctl::controller_remove_subtree(c, child);
  const qim::vantrel_theme::Theme theme = qim::vantrel_theme::theme();
  const CalendarDrawerActions& actions = ctx.actions;
  const languages::Language lang = ctx.language;

  switch (row.kind) {
    case Kind::SectionHeader:
    case Kind::OtherCalendarsHeader: {
      add(c, container, filling(48), label(row.title, 12, 16, {4, 4, 8, 0}));
      const bool other = row.kind == Kind::OtherCalendarsHeader;
      // The heading over calendars shared with the user stops at its title. The own heading goes
      // on to import and add, the external one to add alone.
      if (row.kind == Kind::SectionHeader && !row.in_own_section) break;
      if (!other) {
        const auto* import = required_icon("calendarimport", "calendar import icon must be registered");
        add(c, container, fixed(30, 30),
            icon_button(import, std::string(languages::translate(lang, texts::calendar_import::import_calendar)),
                        actions.import_calendars));
      }
      const languages::TextId add_text = other ? texts::calendar_list::add_other_calendar : texts::calendar_form::new_calendar;
      // `other` is captured so that one callback serves both headings: false asks for a new
      // service calendar, true for an external one.
      auto button = icon_button(add_icon(), std::string(languages::translate(lang, add_text)),
                                [add = actions.add_calendar, other] {
                                  if (add) add(other);
                                });
      button->attention = !other && ctx.no_calendars_hint;
      const WidgetId id = ctl::controller_insert_widget(c, container, vw::Rect{}, fixed(30, 30), std::move(button));
      if (!other) add_button = id;
      break;
    }
    case Kind::Message: {
      if (qim::trim_unicode_space(row.subtitle).empty()) {
        add(c, container, filling(48), label(row.title, 12, 16, {4, 4, 6, 2}));
      } else {
        // Title and subtitle share one label, split by a line break. The 92 here and the 48 above
        // match `calendar_drawer_row_height`.
        add(c, container, filling(92), label(row.title + "\n" + row.subtitle, 13, 18, {14, 14, 12, 12}));
      }
      break;
    }
    case Kind::Calendar: {
      // The kind promises a calendar but the type does not enforce it. Such a row is logged and
      // left empty, since everything below dereferences the value.
      if (!row.calendar) {
        qim::log::error(kLogTarget, "calendar drawer item must include row");
        break;
      }
      const std::string id = visibility_id(row);
      // With no store the calendar is shown as visible, and the box starts ticked.
      const bool visible = ctx.store ? ctx.store->is_calendar_visible(id) : true;
      // The id is captured by value because the box can be toggled long after `row` has gone.
      add(c, container, fixed(20, 20), swatch(row, visible, [set = actions.set_calendar_visible, id](bool checked) {
            if (set) set(id, checked);
          }));
      if (row.shows_group_icon) {
        add(c, container, fixed(16, 16),
            std::make_unique<DrawerIcon>(required_icon("group", "QIM group icon must be registered"), theme.text_secondary_colour));
      }
      auto title = label(row.title, 12, 16, {0, 0, 0, 0});
      if (row.is_default) title->style[2] = 1;  // emphasised weight
      add(c, container, at_least(120, 44), std::move(title));
      auto options = calendar_more_options(row, lang);
      // A calendar the user may not manage ends with its title, with no empty menu behind a
      // button.
      if (!options.empty()) {
        std::vector<vw::vantrel_dropdown::DropdownOption> list;
        for (auto& [key, text] : options) list.push_back({.value = key, .label = text});
        VantrelDropdown menu = VantrelDropdown().with_options(std::move(list));
        if (ctx.overlay) menu = std::move(menu).with_overlay(*ctx.overlay);
        menu.icon = required_icon("more", "more icon must be registered");
        menu.icon_mode = true;
        menu.hint = std::string(languages::translate(lang, texts::wellbeing::more_options));
        menu.icon_size = 16.0f;
        menu.menu_width = 208.0f;
        menu.menu_width_auto = false;
        menu.menu_alignment = 2;
        menu.keep_selection = false;
        menu.on_change = std::make_shared<vw::vantrel_dropdown::DropdownChange>();
        // The handler keeps its own copy of the calendar and passes it on whole, so a choice acts
        // on the calendar as it was when the row was built.
        menu.on_change->callback = [run = actions.calendar_action, calendar = *row.calendar,
                                    own = row.in_own_section](const vw::vantrel_dropdown::DropdownSelection& s) {
          if (run) run(s.option.value, calendar, own);
        };
        add(c, container, fixed(30, 30), std::make_unique<VantrelDropdown>(std::move(menu)));
      }
      break;
    }
    case Kind::ExternalCalendar: {
      const std::string id = row.external_id;
      const bool visible = ctx.store ? ctx.store->is_calendar_visible(id) : true;
      add(c, container, fixed(20, 20), swatch(row, visible, [set = actions.set_calendar_visible, id](bool checked) {
            if (set) set(id, checked);
          }));
      // Any source other than "google" takes the device icon. A missing drawing is skipped here
      // without a warning, as the icon carries no action.
      if (const auto* source = icon(row.source == "google" ? "googlecalendar" : "devicecalendarpromo")) {
        add(c, container, fixed(16, 16), std::make_unique<DrawerIcon>(source, 0xffffffffu));
      }
      // Said once, where the calendar is: it lacks what could not be read.
      const float height = calendar_drawer_row_height(row);
      // The height is 44, or 60 when a note adds its line under the name.
      add(c, container, at_least(120, height),
          label(row.note.empty() ? row.title : row.title + "\n" + row.note, 12, 16, {0, 0, 0, 0}));
      // Read-only external calendars get no button for a new event.
      if (row.writable) {
        add(c, container, fixed(30, 30),
            icon_button(required_icon("eventadd", "Event add icon must be registered"),
                        std::string(languages::translate(lang, texts::event::add_event)),
                        [open = actions.add_external_event, id] {
                          if (open) open(id);
                        }));
      }
      break;
    }
  }
}

}  // namespace qim_app_shared::shell::drawers

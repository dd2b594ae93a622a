// Every page and every dialog a control of it opens is laid out at a usable
// size, at the default window (768 × 900) and at a large one (1920 × 1080):
// no widget that shows text or takes input is narrower or lower than its
// content needs, none is cut by its parent or the window, no two texts of
// one layer lie over each other, no text shows a record id or an operation's
// wire name, and every scroll room can bring its last child into view; in
// each theme every label fits its box in every language and every text
// reads on what is drawn beneath it. Widgets are measured headless
// through the same calls the layout pass uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host/tests/label_fit.h"
#include "host/tests/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "languages/language_locale.h"
#include "languages/language_name.h"
#include "languages/translate.h"
#include "local_settings/local_settings.h"
#include "local_settings/settings_store.h"
#include "host/tests/page_census.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/timing.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "vantrel_widgets/vantrelTextInput/whole_line_width.h"

namespace qim_app_shared::host::testing {
namespace {
// The test programs are built from merged sources: these names stay apart.
namespace layout_census {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using vc::WidgetId;
using vw::Rect;

// Half a logical pixel either way is rounding, not a fault.
constexpr float kSlack = 0.75f;

struct WindowSize {
  float width, height;
  const char* name;
};
constexpr WindowSize kDefaultWindow{768, 900, "768x900"};
constexpr WindowSize kLargeWindow{1920, 1080, "1920x1080"};

struct Need {
  float width = 0.0f, height = 0.0f;  // logical px
  std::string text;                   // what the widget shows, for the report
  bool transparent = false;           // its text is drawn in a colour of alpha 0
};

// Packed colours keep alpha in the highest byte.
bool see_through(std::uint32_t packed) { return (packed >> 24) == 0; }

// What a widget that shows text or takes input needs at `width` (logical px);
// none for every other widget.
std::optional<Need> content_need(vc::VantrelController& c, WidgetId id, float width) {
  vw::VantrelWidget* w = vc::controller_widget(c, id);
  const vw::LayoutContext& vp = c.viewport;
  if (auto* t = dynamic_cast<vw::vantrel_text::VantrelText*>(w)) {
    if (t->text.empty()) return std::nullopt;
    Need n{0.0f, t->height_for_width(width, vp).value_or(0.0f), t->text};
    n.transparent = see_through(t->override_colour.value_or(t->colour));
    // A cut that ends in "..." is the text's own choice.
    if (!t->wrap && t->overflow != vw::vantrel_text::TextOverflow::Ellipsis) n.width = t->intrinsic_width(vp).value_or(0.0f);
    if (t->overflow == vw::vantrel_text::TextOverflow::Ellipsis) n.height = t->line_height;
    return n;
  }
  if (auto* l = dynamic_cast<vw::vantrel_label::VantrelLabel*>(w)) {
    if (l->text.empty()) return std::nullopt;
    Need n{0.0f, l->height_for_width(width, vp).value_or(0.0f), l->text};
    const bool cuts = l->ellipsis || l->truncation != vw::vantrel_label::Truncation::None;
    if (l->scrollable || cuts) n.height = std::min(n.height, l->line_height);
    if (!cuts && l->style[vw::kWrapByte] == 0) n.width = l->intrinsic_width(vp).value_or(0.0f);
    return n;
  }
  if (auto* b = dynamic_cast<vw::vantrel_button::VantrelButton*>(w)) {
    if (b->label.empty() && !b->icon) return std::nullopt;
    return Need{b->icon_only ? 16.0f : 0.0f, b->icon_only ? 16.0f : b->style.font_size.value_or(12.0f), b->label};
  }
  if (auto* i = dynamic_cast<vw::vantrel_text_input::VantrelTextInput*>(w)) {
    // A placeholder or a read-only line cannot be scrolled through: it must fit.
    const float whole = vw::vantrel_text_input::text_input_whole_line_width(*i).value_or(40.0f);
    return Need{std::max(whole, 40.0f), i->preferred_height().value_or(0.0f),
                "text input '" + (i->text.empty() ? i->placeholder : i->text) + "'"};
  }
  if (auto* i = dynamic_cast<vw::vantrel_input_button::VantrelInputButton*>(w)) {
    return Need{0.0f, i->height_for_width(width, vp).value_or(0.0f), "input '" + i->display_text().first + "'"};
  }
  if (auto* tile = dynamic_cast<vw::vantrel_list_tile::VantrelListTile*>(w)) {
    Need n{0.0f, tile->height_for_width(width, vp).value_or(0.0f), "row '" + tile->title + "'"};
    n.transparent = !tile->title.empty() && see_through(tile->primary_colour);
    return n;
  }
  if (auto* box = dynamic_cast<vw::vantrel_checkbox::VantrelCheckbox*>(w)) {
    return Need{0.0f, box->height_for_width(width, vp).value_or(0.0f), "checkbox '" + box->label.value_or("") + "'"};
  }
  return std::nullopt;
}

float px_x(const vc::VantrelController& c, float units) { return units * 0.5f * c.viewport.width / c.viewport.scale; }
float px_y(const vc::VantrelController& c, float units) { return units * 0.5f * c.viewport.height / c.viewport.scale; }

// Inside a search box still growing out of its button (the census does
// not wait out the slide): judged once the box has opened.
bool in_opening_box(vc::VantrelController& c, WidgetId id) {
  for (std::optional<WidgetId> at = id; at;) {
    if (auto* box = vc::controller_widget_as<vw::vantrel_button_input::VantrelButtonInput>(c, *at)) {
      return box->state->progress < 1.0f;
    }
    const auto* e = vc::controller_entry(c, *at);
    at = e ? e->parent : std::nullopt;
  }
  return false;
}

// The part of the window where `id` can be seen: the window cut by every
// clipping ancestor below the nearest scroll room. The scroll room itself is
// reported so that reach is judged by scrolling, not by the clip.
struct Room {
  Rect visible{0, 0, 2, 2};
  std::optional<WidgetId> scroller;
};

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.min_x(), b.min_x()), x1 = std::min(a.max_x(), b.max_x());
  const float y0 = std::max(a.min_y(), b.min_y()), y1 = std::min(a.max_y(), b.max_y());
  return Rect{(x0 + x1) / 2, (y0 + y1) / 2, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Room room_of(vc::VantrelController& c, WidgetId id) {
  Room room;
  const auto* e = vc::controller_entry(c, id);
  for (std::optional<WidgetId> at = e ? e->parent : std::nullopt; at;) {
    const auto* up = vc::controller_entry(c, *at);
    if (!up) break;
    if (scrolls(c, *at)) {
      room.scroller = *at;
      break;
    }
    if (up->layout_props.clip_children) {
      if (auto b = vc::controller_widget_bounds(c, *at)) room.visible = intersect(room.visible, *b);
    }
    at = up->parent;
  }
  return room;
}

// A record id (a UUID) or an operation's wire name: the service's words,
// never the user's.
bool names_internal_identifier(const std::string& text) {
  static const std::regex kUuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
  static const std::regex kOperation("\\b(HO|H|EA|TD|R|US|S)?API_[A-Za-z]+");
  return std::regex_search(text, kUuid) || std::regex_search(text, kOperation);
}

// A text-showing widget and the part of it that can be seen.
struct Shown {
  WidgetId id;
  Rect seen;
  std::string text;
};

class LayoutCensus : public PageCensus {
 protected:
  LayoutCensus() { tolerate_running_tasks = true; }

  // Every fault of the widgets under `roots`, each line naming where.
  void check(const std::string& where, const std::vector<WidgetId>& roots, std::vector<std::string>& faults) {
    vc::controller_ensure_layout(*controller);
    std::vector<WidgetId> ids;
    for (WidgetId root : roots) vc::controller_collect_subtree(*controller, root, ids);
    std::set<WidgetId> rooms;
    std::vector<Shown> shown;
    for (WidgetId id : ids) {
      if (!vc::controller_shown_chain(*controller, id)) continue;
      if (scrolls(*controller, id)) rooms.insert(id);
      const auto box = vc::controller_widget_bounds(*controller, id);
      if (!box) continue;
      const float w = px_x(*controller, box->width), h = px_y(*controller, box->height);
      const auto need = content_need(*controller, id, w);
      if (!need || in_opening_box(*controller, id)) continue;
      const Room room = room_of(*controller, id);
      // Rows a scroll room has not brought into view are judged by its reach.
      if (room.scroller && !intersect(*box, *vc::controller_widget_bounds(*controller, *room.scroller)).width) continue;
      auto report = [&](const std::string& what) {
        std::string text = need->text.substr(0, 40);
        std::replace(text.begin(), text.end(), '\n', ' ');
        faults.push_back(where + ": " + text + " " + what);
        if (std::getenv("TAVIK_CENSUS_LOG")) std::fprintf(stderr, "  %s\n", faults.back().c_str());
      };
      if (need->transparent) report("is drawn in a transparent colour");
      if (names_internal_identifier(need->text)) report("shows an internal identifier");
      char size[96];
      std::snprintf(size, sizeof size, " (%.0f x %.0f, needs %.0f x %.0f)", w, h, need->width, need->height);
      if (w + kSlack < need->width || h + kSlack < need->height) {
        report(std::string("is laid out too small") + size);
        if (std::getenv("TAVIK_CENSUS_LOG")) print_chain(id);
        continue;
      }
      // Within a scroll room only its own clip counts: the rest is scrolled away.
      const Rect shown_part = room.scroller ? intersect(*box, *vc::controller_widget_bounds(*controller, *room.scroller)) : *box;
      const Rect seen = intersect(shown_part, room.visible);
      // Wholly beside its room, a widget is put away on purpose (a tab not shown).
      if (box->max_x() <= room.visible.min_x() || box->min_x() >= room.visible.max_x()) continue;
      if (seen.width > 0.0f && seen.height > 0.0f) shown.push_back({id, seen, need->text});
      if (px_x(*controller, seen.width) + kSlack < px_x(*controller, shown_part.width) ||
          px_y(*controller, seen.height) + kSlack < px_y(*controller, shown_part.height)) {
        report(std::string("is cut by its parent or the window") + size);
        // TAVIK_CENSUS_LOG=1 prints the chain of parents of each cut widget.
        if (std::getenv("TAVIK_CENSUS_LOG")) print_chain(id);
      }
    }
    for (WidgetId room : rooms) check_reach(where, room, faults);
    check_overlaps(where, shown, faults);
  }

  // Two texts of one layer that lie over each other: neither can be read.
  // Layers (page, drawer, dialog) cover each other on purpose, and a
  // widget's own children are drawn inside it.
  void check_overlaps(const std::string& where, const std::vector<Shown>& shown, std::vector<std::string>& faults) {
    const auto chain = [&](WidgetId id) {
      std::vector<WidgetId> up;
      for (std::optional<WidgetId> at = id; at;) {
        up.push_back(*at);
        const auto* e = vc::controller_entry(*controller, *at);
        at = e ? e->parent : std::nullopt;
      }
      return up;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto up_i = chain(shown[i].id);
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const auto up_j = chain(shown[j].id);
        if (up_i.back() != up_j.back()) continue;
        if (std::find(up_i.begin(), up_i.end(), shown[j].id) != up_i.end() ||
            std::find(up_j.begin(), up_j.end(), shown[i].id) != up_j.end()) {
          continue;
        }
        const Rect both = intersect(shown[i].seen, shown[j].seen);
        if (px_x(*controller, both.width) <= 2.0f || px_y(*controller, both.height) <= 2.0f) continue;
        faults.push_back(where + ": " + shown[i].text.substr(0, 40) + " overlaps " + shown[j].text.substr(0, 40));
      }
    }
  }

  void print_chain(WidgetId id) {
    for (std::optional<WidgetId> at = id; at;) {
      const auto* e = vc::controller_entry(*controller, *at);
      if (!e) break;
      const auto b = vc::controller_widget_bounds(*controller, *at);
      std::fprintf(stderr, "    %s clip=%d scrolls=%d (%.3f %.3f %.3f %.3f)\n", std::string(e->widget->type_name()).c_str(),
                   int(e->layout_props.clip_children), int(scrolls(*controller, *at)), b ? b->x : 0.f, b ? b->y : 0.f,
                   b ? b->width : 0.f, b ? b->height : 0.f);
      at = e->parent;
    }
  }

  // Scrolls the room to its end and looks for its last shown child inside it.
  void check_reach(const std::string& where, WidgetId room, std::vector<std::string>& faults) {
    const auto* e = vc::controller_entry(*controller, room);
    if (!e) return;
    std::optional<WidgetId> last;
    for (WidgetId child : e->children) {
      if (vc::controller_shown_chain(*controller, child)) last = child;
    }
    const auto own = vc::controller_widget_bounds(*controller, room);
    if (!own || own->height <= 0.0f) return;
    const Room outer = room_of(*controller, room);
    const Rect reachable = intersect(*own, outer.visible);
    if (px_y(*controller, reachable.height) + kSlack < px_y(*controller, own->height) && !outer.scroller) {
      faults.push_back(where + ": " + describe(room) + " is taller than the room it is shown in");
    }
    if (!last) return;
    // Rooms differ in which way a delta scrolls: the end is the one where
    // the last child shows.
    for (float delta : {0.5f, -0.5f}) {
      for (int step = 0; step < 400; ++step) {
        if (!vc::controller_scroll_widget(*controller, room, delta).moved) break;
        vc::controller_ensure_layout(*controller);
      }
      vc::controller_ensure_layout(*controller);
      const auto child = vc::controller_widget_bounds(*controller, *last);
      if (!child || child->min_y() + 0.002f >= own->min_y() || child->height > own->height) return;
    }
    faults.push_back(where + ": " + describe(room) + " cannot bring its last row into view");
  }

  void check_both_sizes(const std::string& where, const std::function<std::vector<WidgetId>()>& roots,
                        std::vector<std::string>& faults) {
    check(where + " at " + kDefaultWindow.name, roots(), faults);
    resize_window(kLargeWindow.width, kLargeWindow.height);
    check(where + " at " + kLargeWindow.name, roots(), faults);
    resize_window(kDefaultWindow.width, kDefaultWindow.height);
  }

  // The views built afresh in `language`, as the window builds them when
  // the language changes: a frame alone only asks for that.
  void show_language(languages::Language language) {
    ASSERT_TRUE(local_settings::update_local_settings([language](auto& s) { s.language = language; }).has_value());
    close_overlays();
    controller = vc::controller_new(controller->viewport);
    host->build_views(*controller, &overlays);
    settle();
  }

  // The views built afresh in the theme, as the window builds them once
  // the host's frame names a new theme record.
  void show_theme(local_settings::ThemeChoice choice) {
    push(HostCommandKind::SetTheme, choice);
    const rt::HostFrameInput input{.viewport_width = window_size[0], .viewport_height = window_size[1]};
    const rt::HostFrameOutput out = host->frame(*controller, &overlays, input);
    ASSERT_TRUE(out.theme);
    qim::vantrel_theme::set_theme(*out.theme, out.dark);
    close_overlays();
    controller = vc::controller_new(controller->viewport);
    host->build_views(*controller, &overlays);
    settle();
  }

  // Every page of the census with the dialogs its controls open, signed in,
  // signed out and while an account is set up, each judged by `m_layer_check`.
  void walk_every_page(const std::string& label) {
    std::vector<std::string> unused;
    m_walked.clear();
    m_judged.clear();
    const auto walk = [&](const PageCase& pc) {
      SCOPED_TRACE(label + " " + pc.name);
      reset_to(pc.page);
      ASSERT_EQ(page(), pc.page);
      census_layer(pc, Layer{pc.name, {}, Above::Page}, unused);
    };
    for (const auto& pc : kCensusPages) walk(pc);
    signed_out = true;
    for (const auto& pc : kSignedOutPages) walk(pc);
    signed_out = false;
    for (const auto& [pc, state] : kSetUpPages) {
      setting_up = state;
      walk(pc);
    }
    setting_up.reset();
  }

  enum class Above : bool { Page, Dialog };
  struct Layer {
    std::string name;
    std::vector<Point> path;  // the taps that lead from the page to it
    Above above = Above::Page;  // a dialog is checked alone, a drawer with its page
    int dialogs = 0;            // dialogs on the way from the page
    std::string key;            // the way without the page: the drawer and the dialogs repeat on every page
  };
  std::set<std::string> m_walked;
  // Each layer `m_layer_check` judged on the last walk, with the state its
  // page was reached in.
  struct Judged {
    PageCase page;
    bool signed_out = false;
    std::optional<std::string> setting_up;
    Layer layer;
  };
  std::vector<Judged> m_judged;

  // The window started again with the demo account signed in, as the walk
  // found it: the walk's taps moved the calendar pages to other days and
  // scrolled them, and left the account being set up signed in.
  void start_again() {
    close_overlays();
    host->build_views(*controller, nullptr);
    host.reset();
    sign_out_here();
    sign_in_demo();
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->set_animate_drawers(false);
    controller = vc::controller_new(controller->viewport);
    host->build_views(*controller, &overlays);
    settle();
  }

  // Judges again, by `m_layer_check`, each layer the last walk judged,
  // reached by the same taps: in another theme the controls lie where they
  // lay and open what they opened, so the taps that opened nothing need not
  // be tried again. A layer the taps no longer open is a fault.
  void judge_again(const std::string& label, std::vector<std::string>& faults) {
    std::vector<std::string> unused;
    for (const Judged& j : m_judged) {
      SCOPED_TRACE(label + " " + j.layer.name);
      signed_out = j.signed_out;
      setting_up = j.setting_up;
      reach(j.page, j.layer.path);
      const bool reached = j.layer.path.empty() || (j.layer.above == Above::Dialog ? !top_overlay().empty() : drawer_open());
      // A tap on a calendar view itself (a free hour opens a new event there)
      // lands on whatever the day shown holds at that point, which the
      // window started afresh need not show again: judged in the first theme.
      if (!reached && j.layer.name.find("vantrel_calendar") != std::string::npos) continue;
      if (!reached || page() != j.page.page) {
        faults.push_back(label + ": " + j.layer.name + " is not opened again by the taps that opened it");
        continue;
      }
      m_layer_roots = roots_of(j.layer);
      m_layer_check(j.layer.name, unused);
    }
    signed_out = false;
    setting_up.reset();
  }
  std::vector<WidgetId> roots_of(const Layer& layer) {
    return layer.above == Above::Dialog ? top_overlay() : page_roots();
  }

  // The page with the layer the taps of `path` open.
  void reach(const PageCase& pc, const std::vector<Point>& path) {
    reset_to(pc.page);
    for (const Point& p : path) {
      tap_at(p);
      settle();
    }
  }
  bool drawer_open() { return host->shell_state()->lock()->drawer.present; }

  // While set, each layer is judged by this alone, at the window's present
  // size, and the walk goes `m_dialog_depth` dialogs deep.
  std::function<void(const std::string&, std::vector<std::string>&)> m_layer_check;
  int m_dialog_depth = 2;
  // The roots of the layer `m_layer_check` judges: a dialog's alone, or the page's.
  std::vector<WidgetId> m_layer_roots;

  // Checks a layer, then each dialog or drawer a control of it opens, down
  // to two levels below the page (the about dialog's licences, say).
  void census_layer(const PageCase& pc, const Layer& layer, std::vector<std::string>& faults) {
    reach(pc, layer.path);
    if (m_layer_check) {
      m_judged.push_back({pc, signed_out, setting_up, layer});
      m_layer_roots = roots_of(layer);
      m_layer_check(layer.name, faults);
    }
    else check_both_sizes(layer.name, [&] { return roots_of(layer); }, faults);
    if (layer.dialogs >= m_dialog_depth) return;
    reach(pc, layer.path);
    const std::size_t count = controls(roots_of(layer)).size();
    for (std::size_t i = 0; i < count; ++i) {
      reach(pc, layer.path);
      const auto points = controls(roots_of(layer));
      if (i >= points.size()) break;
      const auto target = vc::controller_topmost_target(*controller, points[i]);
      const std::string name = target ? describe(*target) : "?";
      const auto& entries = overlays.handle().runtime->entries;
      const std::size_t before = entries.size();
      const std::uint64_t top_before = entries.empty() ? 0 : entries.back().id;
      const bool drawer_before = drawer_open();
      window_command_posted();
      tap_at(points[i]);
      settle();
      window_command_posted();
      // A dialog's button may close its dialog and open the next one.
      const bool opened = entries.size() > before || (!entries.empty() && entries.back().id != top_before);
      const bool drawer = !opened && !drawer_before && drawer_open();
      if (std::getenv("TAVIK_CENSUS_LOG")) {
        // With the control's centre in window pixels, from the top-left corner.
        std::fprintf(stderr, "%s: %s [%.0f, %.0f]%s\n", layer.name.c_str(), name.c_str(),
                     (points[i][0] + 1) / 2 * window_size[0], (1 - points[i][1]) / 2 * window_size[1],
                     opened ? " opens a dialog" : drawer ? " opens the drawer" : "");
      }
      if (!opened && !drawer) continue;
      Layer next{layer.name + " > " + name, layer.path, opened ? Above::Dialog : Above::Page,
                 layer.dialogs + (opened ? 1 : 0), layer.key + " > " + std::to_string(i) + " " + name};
      next.path.push_back(points[i]);
      if (!m_walked.insert(next.key).second) continue;
      census_layer(pc, next, faults);
    }
  }
};

TEST_F(LayoutCensus, EveryPageAndItsDialogsFitTheirContentAtBothWindowSizes) {
  ASSERT_EQ(page(), ui_common::PageKind::CalendarMonth) << "the demo account is signed in";
  resize_window(kDefaultWindow.width, kDefaultWindow.height);
  std::vector<std::string> faults;
  for (const auto& pc : kCensusPages) {
    SCOPED_TRACE(pc.name);
    reset_to(pc.page);
    ASSERT_EQ(page(), pc.page);
    census_layer(pc, Layer{pc.name, {}, Above::Page}, faults);
  }
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << list;
}

// German words run longer than English ones: every page again in German,
// without the dialogs, which take their widths from the same measures.
TEST_F(LayoutCensus, EveryPageFitsItsGermanTextsAtBothWindowSizes) {
  resize_window(kDefaultWindow.width, kDefaultWindow.height);
  push(HostCommandKind::SetLanguage, languages::Language::de);
  settle();
  std::vector<std::string> faults;
  for (const auto& pc : kCensusPages) {
    SCOPED_TRACE(pc.name);
    reset_to(pc.page);
    ASSERT_EQ(page(), pc.page);
    check_both_sizes(std::string(pc.name) + " in German", [&] { return page_roots(); }, faults);
  }
  push(HostCommandKind::SetLanguage, languages::Language::en);
  settle();
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << list;
}

constexpr local_settings::ThemeChoice kThemes[] = {
    local_settings::ThemeChoice::classic_light, local_settings::ThemeChoice::classic_dark,
    local_settings::ThemeChoice::coastal_light, local_settings::ThemeChoice::graphite_dark,
    local_settings::ThemeChoice::super_pink};

// Text on an event's or a calendar's own colour is black or white, whichever
// the calendar views' perceptual lightness contrast prefers, as the calendar
// views are specified to choose it: on mid blues and oranges that is white at
// about 3.5:1. Kept as specified.
bool specified_black_or_white(const FaintText& f) {
  const std::uint32_t rgb = f.colour & 0xffffffu;
  if ((f.colour >> 24) != 0xffu || (rgb != 0xffffffu && rgb != 0u)) return false;
  const auto fill = qim::vantrel_icon::colour_unpack_linear(f.beneath);
  const bool white = vw::vantrel_calendar::contrast_text_colour({fill[0], fill[1], fill[2]}) ==
                     vw::vantrel_calendar::kWhiteText;
  return white == (rgb == 0xffffffu);
}

// Texts below the contrast their size needs, each by the theme, its text
// colour ("#rrggbbaa" when drawn see-through; empty for any), the start of
// its English words and of the layer it is seen in.
struct SpecifiedFaint {
  const char* theme;
  const char* colour;
  const char* text;
  const char* what;
  const char* layer = "";
};
// Colours the themes are specified with, kept as given.
constexpr SpecifiedFaint kSpecifiedColours[] = {
    // The dark themes' secondary text: field hints on a dialog's fields at
    // 3.8:1 and 4.3:1, a day's "+N more" on today's cell at 2.8:1.
    {"classic_dark", "#9ca8b7", "", "secondary text in its specified colour"},
    {"graphite_dark", "#9ca8b7", "", "secondary text in its specified colour"},
    // An empty list's message is drawn in the primary text colour at 55 %.
    {"*", "#222a368c", "No Results", "an empty list's message at 55 % of the text colour"},
    {"super_pink", "#4c243a8c", "No Results", "an empty list's message at 55 % of the text colour"},
    // The picture editor's own palette: its ruler labels and turn value at
    // 70 % black on the light rotation panel (3.0:1) and 57 % white on the
    // dark one (3.1:1); its dark labels ("Lock" on its button, "Loading
    // Image..." on the dark screen) in their light grey.
    {"*", "#000000b2", "", "the picture editor's ruler labels and turn value", "profile > "},
    {"*", "#ffffff91", "", "the picture editor's ruler labels and turn value", "profile > "},
    {"*", "#e1e1e6dc", "", "the picture editor's labels in its dark palette", "profile > "},
};

bool listed(std::span<const SpecifiedFaint> list, const std::string& theme, const std::string& where, const FaintText& f) {
  return std::any_of(list.begin(), list.end(), [&](const SpecifiedFaint& k) {
    return (std::string(k.theme) == "*" || theme == k.theme) && (!*k.colour || hex_of(f.colour) == k.colour) &&
           f.text.rfind(k.text, 0) == 0 && where.rfind(k.layer, 0) == 0;
  });
}
bool kept_as_specified(const std::string& theme, const std::string& where, const FaintText& f) {
  return listed(kSpecifiedColours, theme, where, f);
}

// The texts of a layer that a user reads: a dialog is read alone, and of
// a page only what lies above its highest shown scrim (the page beneath an
// open drawer cannot be read or used until the drawer closes). Exempt, as
// WCAG exempts them, are the texts of controls that cannot be used now.
struct LayerTexts {
  std::set<const void*> read, exempt;
};
LayerTexts readable_texts(vc::VantrelController& c, const std::vector<WidgetId>& roots) {
  std::optional<std::int32_t> scrim;
  for (WidgetId root : roots) {
    const auto* e = vc::controller_entry(c, root);
    const auto* barrier = vc::controller_widget_as<vw::vantrel_overlay_barrier::VantrelOverlayBarrier>(c, root);
    if (!e || !barrier || !vc::controller_shown_chain(c, root) || barrier->alpha <= 0.0f || e->opacity <= 0.0f) continue;
    scrim = std::max(scrim.value_or(e->layout_props.z), e->layout_props.z);
  }
  LayerTexts out;
  const auto add = [](std::set<const void*>& to, const vc::MountedWidget& e) {
    for (const auto& f : e.subtree_scene.fragments) to.insert(f.text_runs.get());
  };
  for (WidgetId root : roots) {
    const auto* e = vc::controller_entry(c, root);
    if (!e || (scrim && e->layout_props.z <= *scrim)) continue;
    add(out.read, *e);
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(c, root, ids);
    for (WidgetId id : ids) {
      const auto* w = vc::controller_entry(c, id);
      if (w && w->widget && !w->widget->accessible().enabled) add(out.exempt, *w);
    }
  }
  return out;
}

// Every page, signed in, signed out or while the account is set up, and
// every dialog a control of a page opens, in each of the 24 languages and
// each of the five themes at the default window size, judged twice:
// - every label is drawn whole: the shaped text of each run is no wider
//   than the box its widget gave it (a text cut with "…" is cut all the
//   same and is reported with the rest);
// - every text reads on what is drawn beneath it: its colour against what
//   lies under its glyphs (the page's fill, a card, a calendar's colour, a
//   gradient) reaches the WCAG 2 contrast ratio for its size. A language
//   moves texts onto other fills (longer words cross the week's lines,
//   longer titles leave a day fewer rows and put its "+N more" on the
//   chosen day, an accent above a letter meets a border).
// One case a language, so that the languages run side by side. Each walks
// every control in the first theme and, in each other theme, judges again
// the layers that walk opened.
//
// Under the sanitizers a theme other than the default walks the same code
// with other colours, and a language other than English the same code with
// other words: there English is judged in every theme, and the labels of one
// language of each other script (and German, whose long words take the
// layouts' cutting paths) in the default theme. The plain run judges every
// language in every theme.
// Asked of the program, not of this object: the sanitized test programs link
// the test objects of the plain build, so only the runtime knows.
extern "C" void __asan_init() __attribute__((weak));
const bool kSanitized = &__asan_init != nullptr;
bool walked_under_the_sanitizers(languages::Language lang) {
  using languages::Language;
  for (Language walked : {Language::en, Language::de, Language::ru, Language::el, Language::hi, Language::bn,
                          Language::pa}) {
    if (lang == walked) return true;
  }
  return false;
}

class TextCensus : public LayoutCensus,
                   public ::testing::WithParamInterface<int> {
 protected:
  // The labels of the window that do not fit their boxes, each once a page.
  void check_labels(const std::string& language, const std::string& where, std::map<std::string, std::string>& faults) {
    vc::controller_ensure_layout(*controller);
    std::vector<WidgetId> ids;
    for (WidgetId root : controller->roots) vc::controller_collect_subtree(*controller, root, ids);
    for (WidgetId id : ids) {
      vw::VantrelWidget* w = vc::controller_widget(*controller, id);
      // The calendar views and the editors place their texts by rules of
      // their own (a chip keeps what fits): labels are judged here.
      if (!w || w->widget_class() == vw::WidgetClass::Heavy || w->widget_class() == vw::WidgetClass::Calendar) continue;
      if (!vc::controller_shown_chain(*controller, id) || in_opening_box(*controller, id)) continue;
      const auto box = vc::controller_widget_bounds(*controller, id);
      if (!box || box->width <= 0.0f || box->height <= 0.0f) continue;
      const Room room = room_of(*controller, id);
      if (box->max_x() <= room.visible.min_x() || box->min_x() >= room.visible.max_x()) continue;
      vw::DisplayList list;
      w->render(list, box->local(), controller->viewport);
      std::vector<vw::TextPrimitive> runs;
      collect_text_runs(list, runs);
      for (const CutText& cut : cut_texts(runs, 0.5f * controller->viewport.width)) {
        char size[96];
        std::snprintf(size, sizeof size, " (needs %.0f px, given %.0f, %zu glyphs left undrawn)", cut.needs, cut.given,
                      cut.undrawn);
        std::string text = cut.text.substr(0, 60);
        std::replace(text.begin(), text.end(), '\n', ' ');
        // One line for each text of a page, whichever dialog was over it.
        const std::string page = where.substr(0, where.find(" > "));
        faults.emplace(language + " " + page + ": '" + text + "'",
                       std::string(w->type_name()) + (cut.marked ? " ends it in an ellipsis" : " cuts it") + size +
                           " in " + where);
      }
    }
  }

  // The views' own animations played out (a month's chips fading in once
  // their events arrive), as the window's loop plays them: a text is judged
  // as it rests, not halfway through a fade. On a loaded machine the fade
  // may still run when the host's frames have settled.
  void views_at_rest() {
    const vc::Instant started = std::chrono::steady_clock::now();
    // A fade lasts a fifth of a second: a view still asking past this much
    // is not fading but keeping time (a clock, a blinking caret).
    const vc::Instant latest = started + std::chrono::milliseconds(400);
    for (;;) {
      std::optional<vc::Instant> due;
      const vc::Instant now = std::chrono::steady_clock::now();
      for (const auto& e : controller->entries) {
        if (e.widget->widget_class() != vw::WidgetClass::Calendar) continue;
        // A view that is animating names no deadline: it asks for every frame.
        const auto d = e.widget->is_animating() && vc::controller_shown_chain(*controller, e.id)
                           ? std::optional<vc::Instant>(now + std::chrono::milliseconds(16))
                           : vc::controller_entry_deadline(*controller, e);
        if (d && (!due || *d < *due)) due = d;
      }
      if (now >= latest || !due || *due > now + std::chrono::milliseconds(300)) return;
      if (*due > now) std::this_thread::sleep_until(std::min(*due, latest));
      vc::controller_advance_animations(*controller, std::chrono::steady_clock::now());
    }
  }

  // The texts of the layer being judged that lack contrast, but those the
  // theme's specified colours keep.
  void check_contrast(SceneContrast& contrast, const std::string& theme, const std::string& where,
                      std::map<std::string, std::string>& faints) {
    const auto& scene = vc::controller_build_scene(*controller);
    const LayerTexts texts = readable_texts(*controller, m_layer_roots);
    const auto in_layer = [&](const vc::SceneBatch& b) {
      return texts.read.count(b.text_runs.get()) > 0 && texts.exempt.count(b.text_runs.get()) == 0;
    };
    for (const FaintText& f : contrast.faint_texts(scene, qim::vantrel_theme::theme().window_background,
                                                   controller->viewport.scale, in_layer)) {
      if (specified_black_or_white(f) || kept_as_specified(theme, where, f)) continue;
      std::string text = f.text.substr(0, 40);
      std::replace(text.begin(), text.end(), '\n', ' ');
      char ratio[48];
      std::snprintf(ratio, sizeof ratio, "%.2f:1 (needs %.1f:1, opacity %.2f)", f.ratio, f.needs, f.opacity);
      const std::string page = where.substr(0, where.find(" > "));
      faints.emplace(theme + " " + page + ": '" + text + "' " + hex_of(f.colour) + " on " + hex_of(f.beneath),
                     std::string(ratio) + " in " + where);
    }
  }
};

TEST_P(TextCensus, EveryLabelFitsAndEveryTextReadsInEveryTheme) {
  resize_window(kDefaultWindow.width, kDefaultWindow.height);
  const languages::Language lang = *languages::language_from_index(GetParam());
  if (kSanitized && !walked_under_the_sanitizers(lang)) {
    GTEST_SKIP() << "its script is walked by another language under the sanitizers; the plain run judges it";
  }
  const bool english = lang == languages::Language::en;
  const std::string language(languages::translate(languages::Language::en, languages::language_name(lang)));
  const bool contrast_too = english || !kSanitized;
  const std::span<const local_settings::ThemeChoice> themes =
      contrast_too ? std::span<const local_settings::ThemeChoice>(kThemes) : std::span(kThemes).first(1);
  SceneContrast contrast(static_cast<std::uint32_t>(controller->viewport.width),
                         static_cast<std::uint32_t>(controller->viewport.height));
  ASSERT_TRUE(contrast.ready());
  std::map<std::string, std::string> cut, faint;
  std::vector<std::string> unreached;
  std::string theme;
  m_dialog_depth = 1;
  m_layer_check = [&](const std::string& where, std::vector<std::string>&) {
    vc::controller_clear_hover(*controller);
    views_at_rest();
    check_labels(language, where, cut);
    if (contrast_too) check_contrast(contrast, theme, where, faint);
  };
  show_language(lang);
  for (std::size_t t = 0; t < themes.size(); ++t) {
    theme = std::string(local_settings::theme_key(themes[t]));
    if (t > 0) start_again();
    show_theme(themes[t]);
    if (t == 0) walk_every_page(language + " " + theme);
    else judge_again(language + " " + theme, unreached);
  }
  show_language(languages::Language::en);
  std::string cut_list, faint_list, unreached_list;
  for (const auto& [text, how] : cut) cut_list += "\n  " + text + ": " + how;
  for (const auto& [text, how] : faint) faint_list += "\n  " + text + ": " + how;
  for (const auto& line : unreached) unreached_list += "\n  " + line;
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut labels:" << cut_list;
  EXPECT_TRUE(faint.empty()) << faint.size() << " faint texts in " << language << ":" << faint_list;
  EXPECT_TRUE(unreached.empty()) << unreached.size() << " layers not reached again:" << unreached_list;
}

// A census case's name: the locale's language letters ("de", "nb", "en").
std::string census_case_name(const ::testing::TestParamInfo<int>& info) {
  std::string name = languages::language_locale(*languages::language_from_index(info.param));
  return name.substr(0, name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"));
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextCensus, ::testing::Range(0, languages::kLanguageCount), census_case_name);

}  // namespace layout_census
}  // namespace
}  // namespace qim_app_shared::host::testing

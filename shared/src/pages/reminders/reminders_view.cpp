/*
 * Shows the page's rows in a virtual list and turns taps, pulls and requests for more into calls
 * on the page state. The build mounts the list with callbacks that share the page. From then on
 * the sync has to run every frame: it steps the page, ends a waiting pull and copies the row count
 * and paging flags into the list. Tiles are built on demand from an index into the page's rows, so
 * a builder or tap callback must cope with an index that is no longer there.
 */
#include "pages/reminders/reminders_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/event.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "languages/language_locale.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::reminders {

namespace vl = qim::vantrel_widgets::vantrel_list_view;
namespace flex = qim::vantrel_widgets::vantrel_flex;
namespace db = qim_app_shared::core::calendar_store;
using qim::vantrel_widgets::vantrel_text::VantrelText;

namespace {

// The tile's content has to fit: padding of 16, a title line of 20, three lines of 18 and three
// gaps of 2 come to 96, which leaves 8 to spare.
constexpr float kRowHeight = 104.0f;
// Body text's 4.5:1, with room for the rounding of a fill to screen levels.
constexpr float kReadableTitle = 4.6f;

std::unique_ptr<VantrelText> row_text(std::string text, float size, std::uint32_t colour, bool bold = false) {
  auto t = std::make_unique<VantrelText>(std::move(text));
  t->font_size = size;
  t->line_height = size + 6.0f;
  t->colour = colour;
  t->emphasis = bold;
  return t;
}

// A value without a label here is shown as it came, so an unknown delivery or audience still
// appears, untranslated.
std::string label_of(const std::string& value) {
  if (value == "email") return languages::ui_text(texts::event::email);
  if (value == "notification") return languages::ui_text(texts::event::notification);
  if (value == "personal") return languages::ui_text(texts::event::personal);
  if (value == "group") return languages::ui_text(texts::event::calendar_group);
  return value;
}

}  // namespace

std::string format_reminder_time(std::int64_t ms, const std::string& zone, languages::Language language) {
  const std::int64_t floored = ms >= 0 ? ms : ms - 59'999;  // whole minutes towards the past
  auto local = core::horlane::rrule_text::utc_ms_to_local(floored - ((floored % 60'000) + 60'000) % 60'000, zone);
  // The month is checked before its cast to unsigned, where a negative one would become a large
  // number. A failed conversion gives an empty text as well.
  if (!local || local->month < 1 || local->month > 12) return {};
  qim::date_pattern::DateTimeParts parts;
  parts.date = std::chrono::year{local->year} / std::chrono::month{static_cast<unsigned>(local->month)} /
               std::chrono::day{static_cast<unsigned>(local->day)};
  parts.time_of_day = std::chrono::hours{local->hour} + std::chrono::minutes{local->minute};
  // The pattern names the wanted fields; the locale decides their order and punctuation.
  return qim::calendar_localization::format_in_locale(languages::language_locale(language),
                                                                        "yMMMdHHmm", parts);
}

ReminderTileTexts reminder_tile_texts(const EffectiveReminder& r, const CalendarHandle& store) {
  ReminderTileTexts texts;
  auto event = store.event(r.event_id);
  // The subject id is the second key for the title. If neither id is in the store, the tile still
  // gets a general title.
  if (!event) event = store.event(r.subject_id);
  if (event) {
    texts.title = event->title;
  } else {
    texts.title = languages::ui_text(texts::reminders::calendar_reminder);
  }
  const std::string zone = qim::calendar_time::zone_name(store.time_zone());
  const auto language = languages::frame_language();
  texts.lines[0] =
      languages::ui_text(texts::reminders::event_start) + " " + format_reminder_time(r.number_12, zone, language);
  texts.lines[1] = languages::ui_text(texts::reminders::reminder_time) + " " +
                   format_reminder_time(r.fire_at_ms, zone, language);
  // An empty audience drops the separator too, so the line is just the delivery's label.
  texts.lines[2] = label_of(r.delivery) + (r.audience.empty() ? "" : " \xC2\xB7 " + label_of(r.audience));
  return texts;
}

RemindersViews reminders_view_build(vc::VantrelController& c, vc::WidgetId parent, std::shared_ptr<ReminderPage> page,
                                    CalendarHandle store, std::function<void(const std::string&)> open_event) {
  RemindersViews views;
  views.pending_pull = std::make_shared<std::atomic<bool>>(false);
  auto builder = [page, store](std::uint64_t index) {
    vl::RowDescription row;
    // The list learns its count from the sync, so the rows may have shrunk since then. Such an
    // index gets a description without a widget.
    if (index >= page->state->rows.size()) return row;
    const EffectiveReminder& reminder = page->state->rows[index];
    // The key is the row's index, and the selection callback relies on that to find the reminder
    // again.
    row.key = index;
    row.props.min_height = row.props.max_height = kRowHeight;
    flex::FlexLayout layout;
    layout.padding_left = layout.padding_right = 12.0f;
    layout.padding_top = layout.padding_bottom = 8.0f;
    layout.spacing = 2.0f;
    layout.cross_alignment = flex::CrossAlignment::Stretch;
    row.row = std::make_unique<flex::VantrelColumn>(layout);
    const auto theme = qim::vantrel_theme::theme();
    std::uint32_t accent = theme.text_colour;
    if (auto colour = store.calendar_colour(reminder.calendar_id)) {
      // The title keeps its calendar's hue, darkened on a light page or
      // lightened on a dark one until it reads as body text on the page and
      // on a card: a calendar colour is picked to fill an event, not to be
      // read on the page.
      const std::array<qim::vantrel_theme::Rgba, 3> fills{
          theme.background, theme.surface_fill,
          {theme.window_background[0], theme.window_background[1], theme.window_background[2], 1.0f}};
      accent = qim::vantrel_icon::colour_pack_srgb8(qim::vantrel_colour::ensure_contrast(
          {colour->r, colour->g, colour->b, 1.0f}, fills, fills.size(), kReadableTitle));
    }
    // The texts are made now and captured by value, so mounting does not depend on the row still
    // being in the page state.
    row.after_mount = [texts = reminder_tile_texts(reminder, store), accent](vc::VantrelController& c, vc::WidgetId id) {
      const auto theme = qim::vantrel_theme::theme();
      vc::controller_insert_child(c, id, {}, {}, row_text(texts.title, 14, accent, true));
      for (const auto& line : texts.lines) vc::controller_insert_child(c, id, {}, {}, row_text(line, 12, theme.text_colour));
    };
    return row;
  };
  auto list = std::make_shared<vl::VirtualList>(0, builder, kRowHeight, vl::SelectionMode::Single);
  // The callback is stored in the list itself; a strong pointer in it would form a cycle and keep
  // the list alive.
  std::weak_ptr<vl::VirtualList> weak = list;
  list->on_selection_changed = [page, open_event, weak](std::vector<std::uint64_t> keys) {
    if (keys.empty() || keys.front() >= page->state->rows.size()) return;
    // Copied, because a reference into the rows would dangle if they were replaced during the
    // calls below.
    const std::string event_id = page->state->rows[keys.front()].event_id;
    if (auto l = weak.lock()) l->set_selection({});  // a second tap opens it again
    if (open_event) open_event(event_id);
  };
  vc::LayoutProps fill;
  fill.flex = 1.0f;
  auto view = vl::VantrelListView::with_virtual_list(list);
  view->enable_refresh(
      [page, pending = views.pending_pull](vl::DoneFlag done) {
        // A pull while one waits ends at once; the waiting one ends with its load.
        if (pending->exchange(true)) {
          done->store(true);
          return;
        }
        reminders_page_refresh_requested(*page);
        // The flag is still down when a running load or its waiting answer already serves this
        // pull, or when the launch failed. No later frame is waited for then, so the pull ends
        // here.
        if (!page->state->reload_requested) {
          pending->store(false);
          done->store(true);
          return;
        }
        page->pull_done = done;
      },
      64.0f, 112.0f);
  views.list_view = vc::controller_insert_child(c, parent, {}, fill, std::move(view));
  list->list_view = views.list_view;
  views.list = list;
  return views;
}

void reminders_view_sync(vc::VantrelController& c, RemindersViews& views, ReminderPage& page, const std::string& user) {
  // The step's return value is not needed, since the revision compared below shows whether the
  // list is out of date.
  if (!user.empty()) reminders_page_step(page, user, current_change_counters());
  ReminderPageState& s = *page.state;
  // The flag drops when an answer is applied and also when a change of user resets the state, so
  // both end the pull. Letting go of the pointer ends it just once.
  if (!s.reload_requested && page.pull_done) {
    page.pull_done->store(true);
    page.pull_done.reset();
    views.pending_pull->store(false);
  }
  auto& list = *views.list;
  // The applied revision starts at -1 and the content revision at 0, so the first sync sets up the
  // list even with no rows.
  if (views.applied_revision != s.content_revision || list.item_count() != s.rows.size()) {
    list.set_count(s.rows.size());
    list.empty_request = s.rows.empty() ? 1 : 0;
    list.layout_dirty = true;
    views.applied_revision = s.content_revision;
  }
  const bool loading = page.slot->in_flight();
  list.more_enabled = reminders_have_more(s);
  list.more_loading = loading;
  list.page_size = kReminderPageSize;
  list.end_distance = 4 * kRowHeight;
  // A request that cannot be served now is dropped; kept, it could start a load later, when the
  // list may no longer be near its end.
  if (loading || !list.more_enabled) list.more_request = {};
  if (list.more_request.kind != vl::MoreRequest::Kind::None) {
    // Cleared before it is served, so one request starts at most one load.
    list.more_request = {};
    reminders_page_load_more(page);
  }
  if (auto* view = vc::controller_widget_as<vl::VantrelListView>(c, views.list_view)) {
    if (view->set_empty_text(reminders_status_line(page))) vc::controller_invalidate(c, views.list_view);
  }
  if (list.layout_dirty) vc::controller_invalidate(c, views.list_view);
}

}  // namespace qim_app_shared::pages::reminders

// The calendar pages' controls in a real window, pressed with the pointer as
// a user would, over the loopback calendar service: scrolling the month view
// six months on and back loads each month's events, the bottom bar's add
// button opens the "Add Event" editor on every calendar page, an event tapped in
// the day and week views opens its card, a day tapped in the year view opens
// the day page.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <mutex>
#include <optional>
#include <thread>

#include "host/host_features.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "host/tests/host_window_run.h"
#include "pages/calendar_month/calendar_context.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/overlay_probe/overlay_probe.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim_app_shared::host {
namespace {

using namespace testing;
using namespace std::chrono;
using shell::pages::CalendarDate;
using shell::pages::WidgetId;
using ui_common::HostCommandKind;
using ui_common::PageKind;
namespace cal = qim::vantrel_widgets::vantrel_calendar;

constexpr int kWidth = 900, kHeight = 760;
constexpr auto kAddCode = HostCommandKind::AddEvent;

/// A point of the window in pixels from its top-left corner.
struct Pixel {
  int x = 0, y = 0;
};

/// What the window showed at its last frame, written on the UI thread.
struct Probe {
  PageKind page = PageKind::Login;
  std::optional<CalendarDate> visible_month;  // the month view's
  std::optional<CalendarDate> anchor;         // the loaded window's month
  std::optional<CalendarDate> view_day;       // the shown page's view stands on
  std::optional<CalendarDate> year_selected;  // the year view's selected day
  CalendarDate day_page_date;
  std::vector<std::string> texts;  // of the open dialogs
  std::vector<std::string> buttons;  // labels of the open dialogs' buttons
  std::map<HostCommandKind, Pixel> bar_buttons;
  std::optional<Pixel> view_centre;
  std::optional<Pixel> event_spot;  // over an event of the day or week view
  std::optional<Pixel> day_spot;    // over a day cell of the year view
  std::vector<std::string> stored_ids;  // events the store holds for the visible month
};

class ProbeHost final : public Host {
 public:
  ProbeHost(rt::WindowFrameMode mode, std::atomic<int>& frames, std::mutex& mutex, Probe& probe)
      : Host(mode), m_frames(frames), m_mutex(mutex), m_probe(probe) {}
  /// Closes every open dialog at the next frame.
  std::atomic<bool> close_dialogs{false};
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{double(kWidth), double(kHeight)}; }
  rt::HostFrameOutput frame(vc::VantrelController& c, rt::OverlayHandle* overlays, const rt::HostFrameInput& input) override {
    auto out = Host::frame(c, overlays, input);
    auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
    if (window && close_dialogs.exchange(false)) {
      std::vector<qim::vantrel_overlay::runtime::OverlayId> open;
      for (const auto& entry : window->handle().runtime->entries) open.push_back(entry.id);
      for (const auto id : open) qim::vantrel_overlay::runtime::overlay_close(window->handle(), id);
    }
    Probe seen = look(c, overlays);
    {
      std::lock_guard lock(m_mutex);
      m_probe = std::move(seen);
    }
    ++m_frames;
    return out;
  }

 private:
  Pixel pixel(vc::VantrelController& c, float x, float y) {
    const auto& v = vc::controller_viewport(c);
    return {int((x + 1) / 2 * v.width / v.scale), int((1 - y) / 2 * v.height / v.scale)};
  }
  std::optional<Pixel> centre(vc::VantrelController& c, WidgetId id) {
    vc::controller_ensure_layout(c);
    const auto b = vc::controller_widget_bounds(c, id);
    if (!b || !vc::controller_shown_chain(c, id)) return std::nullopt;
    return pixel(c, b->x, b->y);
  }
  // A point of the view that its own hit test answers (an event box of the
  // time grid, a day of the year): the first of a coarse raster of the view.
  template <class Hit>
  std::optional<Pixel> hit_spot(vc::VantrelController& c, WidgetId id, Hit hit) {
    const auto b = vc::controller_widget_bounds(c, id);
    if (!b) return std::nullopt;
    for (int row = 1; row < 60; ++row) {
      for (int column = 1; column < 16; ++column) {
        const float x = b->width * (float(column) / 16 - 0.5f), y = b->height * (0.5f - float(row) / 60);
        if (hit(x, y, b->local(), vc::controller_viewport(c))) return pixel(c, b->x + x, b->y + y);
      }
    }
    return std::nullopt;
  }

  Probe look(vc::VantrelController& c, rt::OverlayHandle* overlays) {
    Probe p;
    p.page = shell_state()->lock()->current_page;
    p.day_page_date = calendar_pages().day_date;
    auto& month = features().calendar.page_state().month();
    p.anchor = month.anchor_date->get();
    const auto visible = calendar_pages().month_view.lock()->visible_range.month;
    if (visible) {
      p.visible_month = CalendarDate{*visible};
      const CalendarDate first = p.visible_month->year() / p.visible_month->month() / 1;
      const CalendarDate last = p.visible_month->year() / p.visible_month->month() / std::chrono::last;
      for (const auto& row : month.store.query_event_rows_by_day_key_range(first, last)) {
        if (row.event_id) p.stored_ids.push_back(*row.event_id);
      }
    }
    if (auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays)) {
      p.texts = tavik::testing::overlay_texts(c, window->handle());
      p.buttons = tavik::testing::overlay_button_labels(c, window->handle());
    }
    const auto* views = page_views();
    if (!views) return p;
    if (const auto id = views->calendar_views[std::uint8_t(PageKind::CalendarYear)]) {
      if (auto* year = dynamic_cast<qim::vantrel_widgets::vantrel_calendar_year::VantrelCalendarYear*>(vc::controller_widget(c, *id))) {
        p.year_selected = year->selected_date;
        if (p.page == PageKind::CalendarYear) {
          p.day_spot = hit_spot(c, *id, [year](float x, float y, const auto& local, const auto& v) {
            return year->date_at(x, y, local, v).has_value();
          });
        }
      }
    }
    if (ui_common::is_calendar_page(p.page)) {
      p.view_day = shell::pages::calendar_view_day(c, calendar_pages(), p.page, views->calendar_views);
      if (const auto id = views->calendar_views[std::uint8_t(p.page)]) {
        p.view_centre = centre(c, *id);
        if (auto* day = dynamic_cast<qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay*>(vc::controller_widget(c, *id))) {
          p.event_spot = hit_spot(c, *id, [day](float x, float y, const auto& local, const auto& v) {
            return cal::event_at_point(day->state, x, y, local, v).has_value();
          });
        }
        if (auto* week = dynamic_cast<qim::vantrel_widgets::vantrel_calendar_week::VantrelCalendarWeek*>(vc::controller_widget(c, *id))) {
          p.event_spot = hit_spot(c, *id, [week](float x, float y, const auto& local, const auto& v) {
            return qim::vantrel_widgets::vantrel_calendar_week::week_event_at_point(week->state, x, y, local, v).has_value();
          });
        }
      }
    }
    for (const auto* bar : {&views->top_app_bar, &views->bottom_app_bar}) {
      if (const auto id = shell::app_bar::app_bar_anchor_lookup(*bar, kAddCode)) {
        if (const auto at = centre(c, *id)) p.bar_buttons[kAddCode] = *at;
      }
    }
    return p;
  }

  std::atomic<int>& m_frames;
  std::mutex& m_mutex;
  Probe& m_probe;
};

class CalendarControlsWindowRun : public at::WindowProgramTest {
 protected:
  void SetUp() override {
    at::WindowProgramTest::SetUp();
    if (IsSkipped()) return;
    kept_addresses = core::kd_sockets::service_addresses();
    core::kd_sockets::set_service_addresses({calendar.base_url(), calendar.base_url(), calendar.base_url()});
    core::kd_sockets::transport_set_backend_config(std::make_shared<const core::kd_sockets::BackendConfig>(
        core::kd_sockets::BackendConfig{calendar.base_url(), seconds(10)}));
    // Only the calendar service is here; what else the signed-in host asks
    // for (identity, profile, notifications) finds it unavailable.
    calendar.server().wrap_requests([](const tavik::testing::HttpRequestRecord& request,
                                       const std::function<tavik::testing::HttpReply()>& run) {
      if (request.body.find("HAPI_") == std::string::npos) return tavik::testing::HttpReply::json("{}", 503);
      return run();
    });
  }
  void TearDown() override {
    if (!IsSkipped()) {
      core::kd_sockets::transport_set_backend_config(nullptr);
      core::kd_sockets::set_service_addresses(kept_addresses);
    }
    at::WindowProgramTest::TearDown();
  }

  /// One own calendar; an event on the 15th of each month from six months
  /// before today's to six after, and one today, when the day and week
  /// views open.
  CalendarDate seed(CalendarDate today) {
    tavik::testing::FakeTexts own(23);
    own[0] = "c1", own[5] = "Personal", own[8] = "true", own[15] = "owner";
    calendar.add_calendar("user-1", own);
    calendar.sign_in("user-1", "token-1");
    const auto add = [&](const std::string& id, CalendarDate day, int hour) {
      std::vector<std::string> row(36);
      const auto start = sys_days(day) + hours(hour);
      row[0] = id, row[1] = "c1", row[6] = "Event " + id;
      row[9] = std::to_string(duration_cast<milliseconds>(start.time_since_epoch()).count());
      row[10] = std::to_string(duration_cast<milliseconds>((start + hours(1)).time_since_epoch()).count());
      calendar.add_event(row);
    };
    const year_month now{today.year(), today.month()};
    for (int m = -6; m <= 6; ++m) {
      const year_month ym = now + months(m);
      add(month_event(ym), ym / 15, 12);
    }
    add("today", today, 10);
    return today;
  }
  static std::string month_event(year_month ym) {
    return "m" + std::to_string(int(ym.year())) + "-" + std::to_string(unsigned(ym.month()));
  }

  Probe seen() {
    std::lock_guard lock(mutex);
    return probe;
  }
  /// Waits until the probe satisfies `done`.
  bool until(const std::function<bool(const Probe&)>& done, milliseconds limit = seconds(60)) {
    return at::wait_until([&] { return done(seen()); }, limit);
  }
  /// Waits until the probe satisfies `done`, or until the window ran frames
  /// after `frames_before` and then none for half a second: what the input
  /// set going came to rest without it.
  bool until_or_rest(const std::function<bool(const Probe&)>& done, int frames_before, milliseconds limit) {
    int last = frames_before;
    auto quiet_since = steady_clock::now();
    return at::wait_until(
        [&] {
          if (done(seen())) return true;
          const int now = frames;
          if (now != last) last = now, quiet_since = steady_clock::now();
          return now > frames_before && steady_clock::now() - quiet_since >= milliseconds(500);
        },
        limit);
  }
  void click(Pixel at) {
    at::run_command("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                    " click --delay 0 1 2>/dev/null");
  }
  void wheel(Pixel at, bool later) {
    at::run_command("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                    " click --repeat 3 --delay 30 " + (later ? "5" : "4") + " 2>/dev/null");
  }
  void go_to(PageKind page) {
    ui_common::host_command_push(*host->shell_state(), {HostCommandKind::GoToPage, page, {}});
    until([&](const Probe& p) { return p.page == page && p.view_centre.has_value() == ui_common::is_calendar_page(page); });
  }
  /// Clicks the button of `code` and waits until `shown` holds; a click that
  /// a busy frame swallowed is repeated.
  bool press_until(HostCommandKind code, const std::function<bool(const Probe&)>& shown) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto p = seen();
      if (shown(p)) return true;
      const auto button = p.bar_buttons.find(code);
      if (button == p.bar_buttons.end()) return false;
      click(button->second);
      if (until(shown, seconds(15))) return true;
    }
    return false;
  }
  void close_dialogs() {
    host->close_dialogs = true;
    qim::vantrel_app::runtime_request_frame();
    until([](const Probe& p) { return p.texts.empty(); }, seconds(15));
  }

  tavik::testing::FakeCalendarService calendar;
  core::kd_sockets::ServiceAddresses kept_addresses;
  at::ScopedEnv appdata{"APPDATA", dir.path().c_str()};
  at::ScopedEnv home{"HOME", dir.path().c_str()};
  at::ScopedEnv frame_env{"QIM_WINDOW_FRAME", nullptr};
  std::mutex mutex;
  Probe probe;
  std::atomic<int> frames{0};
  ProbeHost* host = nullptr;
  std::string window;
};

bool shows(const Probe& p, const std::string& text) {
  return std::find(p.texts.begin(), p.texts.end(), text) != p.texts.end();
}

TEST_F(CalendarControlsWindowRun, MonthsLoadAsTheyScrollAndTheBarsAndViewsAnswerTheirTaps) {
  const CalendarDate today = CalendarDate{floor<days>(system_clock::now())};
  seed(today);
  auto renderer = counting_renderer();
  std::vector<std::string> months_missed;  // events not shown with their month
  std::set<PageKind> add_event_opened;  // pages whose add button opened the editor
  std::map<PageKind, bool> card_opened;
  std::optional<CalendarDate> year_tapped, day_opened;

  const at::RunDisplay display;
  const auto walk = [&] {
    if (!at::wait_until([&] { return frames > 0 && host; })) return;
    window = at::own_visible_window("tavik.cal");
    if (window.empty()) {
      ADD_FAILURE() << "the window never showed";
      return;
    }
    {
      auto session = core::kd_core::client_state_lock();
      auto& s = session.session();
      s.primary_login_identifier = s.email = "person@example.org";
      s.session_token = "token-1";
      s.user_uuid = "user-1";
      s.account_state = "active";
      s.session_stage = core::kd_core::SessionStage::ServicesReady;
    }
    go_to(PageKind::CalendarMonth);
    // The feature survey meets the account's first signed-in frames; it is
    // closed, as by a user who does not answer it, before the walk begins.
    if (until([](const Probe& p) {
          return shows(p, "What features would you like most to see in the next version of tavik.cal?");
        })) {
      close_dialogs();
    }

    // Six months on, one wheel notch at a time, then six back: each month
    // shows once its event has come from the service into the store.
    const year_month start{today.year(), today.month()};
    for (int step : {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, -1}) {
      const year_month target = start + months(step);
      const std::string id = month_event(target);
      const auto on_target = [&](const Probe& p) {
        return p.visible_month && year_month{p.visible_month->year(), p.visible_month->month()} == target;
      };
      // A month is four or five wheel notches; each burst ends when the
      // view reports another month (a host frame follows the change), or
      // when its scroll came to rest within the month. A burst sent early
      // on a slow machine can overshoot; the next goes back.
      for (int burst = 0; burst < 12 && !on_target(seen()); ++burst) {
        const auto p = seen();
        if (!p.view_centre) break;
        const auto month_before = p.visible_month;
        const bool later = !p.visible_month || year_month{p.visible_month->year(), p.visible_month->month()} < target;
        const int frames_before = frames;
        wheel(*p.view_centre, later);
        until_or_rest([&](const Probe& q) { return q.visible_month != month_before; }, frames_before, seconds(5));
      }
      const bool shown = until([&](const Probe& p) {
        return on_target(p) && std::find(p.stored_ids.begin(), p.stored_ids.end(), id) != p.stored_ids.end();
      });
      if (!shown) months_missed.push_back(id);
    }

    // The add button of every calendar page: "Add Event" on the page's day.
    for (PageKind page : {PageKind::CalendarAgenda, PageKind::CalendarDay, PageKind::CalendarMonth,
                          PageKind::CalendarWeek, PageKind::CalendarYear}) {
      go_to(page);
      if (press_until(kAddCode, [&](const Probe& p) { return shows(p, "Add Event") && shows(p, "No reminders"); })) {
        add_event_opened.insert(page);
      }
      close_dialogs();
    }

    // An event tapped in the day view and in the week view opens its card.
    for (PageKind page : {PageKind::CalendarDay, PageKind::CalendarWeek}) {
      go_to(page);
      until([](const Probe& p) { return p.event_spot.has_value(); });
      for (int attempt = 0; attempt < 3 && !card_opened[page]; ++attempt) {
        if (const auto spot = seen().event_spot) click(*spot);
        card_opened[page] = until([](const Probe& p) { return shows(p, "Event today"); }, seconds(15));
      }
      close_dialogs();
    }

    // A day tapped in the year view opens the day page on that day.
    go_to(PageKind::CalendarYear);
    until([](const Probe& p) { return p.day_spot.has_value(); });
    for (int attempt = 0; attempt < 3 && !day_opened; ++attempt) {
      const auto spot = seen().day_spot;
      if (!spot) break;
      click(*spot);
      if (until([](const Probe& p) { return p.page == PageKind::CalendarDay; }, seconds(15))) {
        year_tapped = seen().year_selected;
        until([&](const Probe& p) { return p.view_day == year_tapped; }, seconds(15));
        day_opened = seen().view_day;
      }
    }
  };
  std::thread driver([&] {
    walk();
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  });
  const int status = rt::program_entry([&](rt::WindowFrameMode mode) {
    return run_desktop_app(mode, renderer, [&](rt::WindowFrameMode m) {
      auto made = std::make_unique<ProbeHost>(m, frames, mutex, probe);
      made->set_animate_drawers(false);
      host = made.get();
      return made;
    });
  });
  driver.join();
  rt::reset_program_entry_state_for_tests();
  {
    auto session = core::kd_core::client_state_lock();
    session.session() = {};
  }

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(months_missed.empty()) << ::testing::PrintToString(months_missed);
  for (PageKind page : {PageKind::CalendarAgenda, PageKind::CalendarDay, PageKind::CalendarMonth,
                        PageKind::CalendarWeek, PageKind::CalendarYear}) {
    EXPECT_TRUE(add_event_opened.count(page)) << "no Add Event from page " << int(page);
  }
  EXPECT_TRUE(card_opened[PageKind::CalendarDay]);
  EXPECT_TRUE(card_opened[PageKind::CalendarWeek]);
  ASSERT_TRUE(day_opened.has_value()) << "no year tap opened the day page";
  EXPECT_EQ(day_opened, year_tapped);
}

}  // namespace
}  // namespace qim_app_shared::host



// The calendar drawer of a signed-in host: a connected Google calendar is
// listed under "Other calendars", its swatch hides it, its add button makes
// an event Google stores; a calendar list the service refused says why.

#include <gtest/gtest.h>

#include <algorithm>

#include "host/host_features.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/store.h"
#include "external_calendars/stored_events.h"
#include "host/tests/local_services_host.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::host::testing {
namespace {

namespace ec = external_calendars;
namespace vw = qim::vantrel_widgets;
using vc::WidgetId;
using namespace std::chrono_literals;

constexpr const char* kAccount = "me@example.com";
constexpr const char* kClient = "drawer-test-client";
constexpr const char* kCalendarId = "external:drawer-test-work";

class CalendarDrawerHost : public LocalServicesHost {
 protected:
  void TearDown() override {
    for (const char* name : {"TAVIKCAL_GOOGLE_BASE", "TAVIKCAL_GOOGLE_CLIENT_ID", "TAVIKCAL_GOOGLE_CLIENT_SECRET"}) {
      ::unsetenv(name);
    }
    ec::google::reload_google_settings();
    LocalServicesHost::TearDown();
  }

  // A writable Google calendar "Team rota" of `kAccount`, connected as the
  // calendar chooser leaves it: in the store, with the account's token.
  void connect_google() {
    ::setenv("TAVIKCAL_GOOGLE_BASE", services->google_url().c_str(), 1);
    ::setenv("TAVIKCAL_GOOGLE_CLIENT_ID", kClient, 1);
    ::setenv("TAVIKCAL_GOOGLE_CLIENT_SECRET", "secret", 1);
    ec::google::reload_google_settings();
    ASSERT_TRUE(m_storage->write(ec::google::google_refresh_token_key(user, kClient, kAccount), "refresh-drawer"));
    services->google->grant("refresh-drawer", kAccount);
    services->google->put_calendar(kAccount, R"({"id":"work","summary":"Team rota","accessRole":"owner"})");
    ec::ExternalStoreSlot slot;
    auto store = ec::ExternalCalendarStore::open(slot);
    ASSERT_TRUE(store) << store.error().message;
    {
      auto connection = store->connection();
      ASSERT_TRUE(ec::run_statement(*connection,
                                    "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable) "
                                    "VALUES (?1, 'google', ?2, 'work', 'Team rota', '#039be5', 1)",
                                    {kCalendarId, kAccount}));
    }
    store->raise_change_generation();
  }

  void open_drawer() {
    close_overlays();
    open_drawer_under_dialogs();
  }
  void open_drawer_under_dialogs() {
    push(HostCommandKind::OpenCalendarDrawer);
    settle();
  }

  std::vector<std::string> drawer_labels() {
    std::vector<std::string> out;
    for (const auto& entry : controller->entries) {
      if (auto* l = dynamic_cast<vw::vantrel_label::VantrelLabel*>(entry.widget.get())) {
        if (vc::controller_shown_chain(*controller, entry.id)) out.push_back(l->text);
      }
    }
    return out;
  }

  // The row container whose label reads `title`.
  std::optional<WidgetId> drawer_row(const std::string& title) {
    vc::controller_ensure_layout(*controller);
    for (const auto& entry : controller->entries) {
      auto* l = dynamic_cast<vw::vantrel_label::VantrelLabel*>(entry.widget.get());
      if (l && l->text == title && vc::controller_shown_chain(*controller, entry.id)) return entry.parent;
    }
    return std::nullopt;
  }
  template <class W>
  std::optional<WidgetId> child_of(WidgetId row) {
    for (WidgetId id : vc::controller_children_of(*controller, row)) {
      if (dynamic_cast<W*>(vc::controller_widget(*controller, id))) return id;
    }
    return std::nullopt;
  }
  void tap(WidgetId id) {
    const auto box = vc::controller_widget_bounds_after_layout(*controller, id);
    ASSERT_TRUE(box);
    const vc::Point centre{box->x, box->y};
    vc::controller_pointer_move(*controller, centre);
    vc::controller_pointer_down(*controller, centre, false);
    if (!vc::controller_pointer_up(*controller, centre, false)) vc::controller_dispatch_tap(*controller, centre);
    settle();
  }
  template <class W>
  std::vector<std::pair<WidgetId, W*>> in_top_dialog() {
    std::vector<std::pair<WidgetId, W*>> out;
    const auto& entries = overlays.handle().runtime->entries;
    if (entries.empty()) return out;
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*controller, entries.back().root, ids);
    for (WidgetId id : ids) {
      if (auto* w = dynamic_cast<W*>(vc::controller_widget(*controller, id))) out.emplace_back(id, w);
    }
    return out;
  }
};

TEST_F(CalendarDrawerHost, AConnectedGoogleCalendarIsListedHiddenAndTakesANewEvent) {
  connect_google();
  open_drawer();
  const auto labels = drawer_labels();
  const auto other = std::find(labels.begin(), labels.end(), "Other calendars");
  ASSERT_NE(other, labels.end());
  EXPECT_NE(std::find(other, labels.end(), "Team rota"), labels.end()) << "listed under Other calendars";
  const auto row = drawer_row("Team rota");
  ASSERT_TRUE(row);

  // Its swatch hides the calendar from the calendar pages, and shows it again.
  const auto swatch = child_of<vw::vantrel_checkbox::VantrelCheckbox>(*row);
  ASSERT_TRUE(swatch);
  auto& store = host->features().calendar.page_state().month().store;
  ASSERT_TRUE(store.is_calendar_visible(kCalendarId));
  tap(*swatch);
  EXPECT_FALSE(store.is_calendar_visible(kCalendarId));
  // The drawer rebuilt its rows: find the swatch again.
  const auto shown_again = child_of<vw::vantrel_checkbox::VantrelCheckbox>(drawer_row("Team rota").value_or(0));
  ASSERT_TRUE(shown_again);
  tap(*shown_again);
  EXPECT_TRUE(store.is_calendar_visible(kCalendarId));

  // Its add button opens the editor on a new event; saving it sends it to Google.
  const auto add = child_of<vw::vantrel_button::VantrelButton>(drawer_row("Team rota").value_or(0));
  ASSERT_TRUE(add);
  tap(*add);
  const auto inputs = in_top_dialog<vw::vantrel_text_input::VantrelTextInput>();
  ASSERT_FALSE(inputs.empty()) << "no editor opened";
  vc::controller_focus_widget(*controller, inputs.front().first);  // the editor may have focused it already
  ASSERT_EQ(controller->focused, std::optional<WidgetId>(inputs.front().first));
  ASSERT_TRUE(vc::controller_text_commit(*controller, "Drawer lunch"));
  settle();
  std::optional<WidgetId> save;
  for (const auto& [id, button] : in_top_dialog<vw::vantrel_button::VantrelButton>()) {
    if (button->label == "Save") save = id;
  }
  ASSERT_TRUE(save) << "no Save";
  tap(*save);
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (services->google->events(kAccount, "work").empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(50ms);
    settle();
  }
  const auto stored = services->google->events(kAccount, "work");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NE(stored[0].find("Drawer lunch"), std::string::npos) << stored[0];
}

class RefusedCalendarLists : public CalendarDrawerHost {
 protected:
  RefusedCalendarLists() { lists_down_at_start = true; }
};

TEST_F(RefusedCalendarLists, TheDrawerSaysTheLoadFailedAndWhy) {
  open_drawer();
  const auto labels = drawer_labels();
  // The reason in a sentence; the status line stays in the log.
  EXPECT_NE(std::find(labels.begin(), labels.end(),
                      "Calendar load failed\nThe service is temporarily unavailable. Retry shortly."),
            labels.end())
      << [&] {
           std::string all;
           for (const auto& l : labels) all += "[" + l + "] ";
           return all;
         }();
}

// The message over the page that says the calendars did not load goes by
// itself once they load: a user who never opens the drawer is not left
// reading a failure that has come right.
TEST_F(RefusedCalendarLists, TheFailureMessageClosesOnceTheCalendarsLoad) {
  const auto failure_shown = [&] {
    for (const auto& [id, label] : in_top_dialog<vw::vantrel_label::VantrelLabel>()) {
      if (label->text == "Calendar load failed") return true;
    }
    return false;
  };
  ASSERT_TRUE(failure_shown()) << "no message says the calendars did not load";

  std::filesystem::remove(lists_down_file());
  push(HostCommandKind::ReloadCalendarList);  // as the retry after its pause does
  settle();
  open_drawer_under_dialogs();
  const auto labels = drawer_labels();
  EXPECT_EQ(std::count(labels.begin(), labels.end(),
                       "Calendar load failed\nThe service is temporarily unavailable. Retry shortly."),
            0)
      << "the calendars did not load again";
  EXPECT_FALSE(failure_shown()) << "the failure's message stays over the loaded calendars";
}

}  // namespace
}  // namespace qim_app_shared::host::testing

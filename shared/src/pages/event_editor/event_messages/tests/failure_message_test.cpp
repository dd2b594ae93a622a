// A failed month load told in German: the dialog says why in the user's
// language, by the failure's cause, and the English detail goes to the log.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/log.h"
#include "core/kdSockets/replies.h"
#include "languages/response_codes.h"
#include "languages/translate.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_results.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/tests/month_page_fixture.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace ks = core::kd_sockets;
namespace cm = calendar_month;
using languages::Language;

std::string dialog_text(const std::string& title, const std::string& text) {
  return std::get<std::string>(message_dialog_content(title, text).body);
}

// The records the process logger would keep: errors.
class ErrorLog {
 public:
  ErrorLog() {
    qim::log::set_sink([this](const qim::log::Record& r) {
      if (r.level != qim::log::Level::Error) return;
      std::lock_guard lock(m_mutex);
      m_lines.emplace_back(r.message);
    });
  }
  ~ErrorLog() { qim::log::set_sink({}); }
  bool holds(const std::string& words) {
    std::lock_guard lock(m_mutex);
    for (const auto& line : m_lines) {
      if (line.find(words) != std::string::npos) return true;
    }
    return false;
  }
  std::string lines() {
    std::lock_guard lock(m_mutex);
    std::string out;
    for (const auto& line : m_lines) out += "\n  " + line;
    return out;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

class GermanFailureMessage : public cm::testing::MonthPageFixture {
 protected:
  void SetUp() override {
    MonthPageFixture::SetUp();
    // As the application installs them, with German chosen.
    ks::set_response_texts({
        .current_language = [] { return Language::de; },
        .message = [](std::string_view code, Language language) -> std::optional<std::string> {
          if (auto text = languages::response_code_message(code, language)) return std::string(*text);
          return std::nullopt;
        },
        .default_message = [](Language language) {
          return std::string(languages::response_code_generic_failure(language));
        },
    });
    // One calendar, listed before the loads fail.
    tavik::testing::FakeTexts row(23);
    row[0] = "cal-a";
    row[15] = "owner";
    service.add_calendar("u1", row);
    ASSERT_FALSE(load_month());
  }
  void TearDown() override {
    ks::set_response_texts({});
    MonthPageFixture::TearDown();
  }
  // Loads the month's window once and answers the body of the dialog its
  // failure opens.
  std::optional<std::string> load_month() {
    // Past the age at which a loaded window is fetched again.
    clock->advance(std::chrono::minutes(11));
    cm::calendar_view_request_reload(*context, 0);
    clock->advance(std::chrono::milliseconds(200));
    cm::month_page_sync_window(*context);
    wait_idle(*context->calendar_list_slot);
    cm::month_page_sync_window(*context);
    wait_idle(*context->window_slot);
    std::optional<std::string> body;
    cm::take_month_window_result(*context, [&](const std::string& title, const std::string& text) {
      body = dialog_text(title, text);
    });
    return body;
  }
  static std::string german(std::string_view code) {
    return std::string(*languages::response_code_message(code, Language::de));
  }
  static std::string german(languages::TextId text) { return std::string(languages::translate(Language::de, text)); }
};

TEST_F(GermanFailureMessage, AFailedLoadSaysItsCauseInGermanAndLogsTheEnglishDetail) {
  const std::string kLoads = "HAPI_LoadHorlaneEventWindows";
  struct Case {
    const char* name;
    std::optional<int> status;  // none: nothing listens at the services' address
    std::string shown;
    std::string logged;
  };
  const Case cases[] = {
      {"the service is down", std::nullopt, german(texts::program::service_unreachable),
       "HTTP POST failed for http://127.0.0.1:9/api/horlane/" + kLoads},
      {"the service refuses for now", 503, german("200002"), kLoads + " HTTP 503"},
      {"the service refuses the request", 409, german(texts::program::service_refused), kLoads + " HTTP 409"},
      {"the service finds nothing", 404, german("200009"), kLoads + " HTTP 404"},
      {"the service forbids it", 403, german("200008"), kLoads + " HTTP 403"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorLog log;
    auto down = std::make_shared<ks::BackendConfig>(*client().config);
    down->base_url = "http://127.0.0.1:9";
    if (c.status) {
      service.server().set_behaviour(kLoads, tavik::testing::RouteBehaviour{.status = *c.status});
    } else {
      ks::transport_set_backend_config(down);
    }
    const auto body = load_month();
    service.server().clear_behaviour(kLoads);
    ks::transport_set_backend_config(client().config);
    context->failure_count->set(0);
    ASSERT_TRUE(body) << "no failure shown";
    EXPECT_EQ(*body, c.shown);
    EXPECT_TRUE(log.holds(c.logged)) << "the log lacks " << c.logged << log.lines();
  }
}

TEST_F(GermanFailureMessage, OnlyTextsOfTheGermanTableReachTheDialogAsTheyStand) {
  struct Case {
    std::string detail, shown;
  } cases[] = {
      // The user's language's own sentence stays.
      {german("200009"), german("200009")},
      {"API_PeerProfile failed: " + german("200009"), german("200009")},
      // An English sentence written into the code, or the table's English
      // where German has its own, says its cause in German.
      {"Could not write /home/u/.local/share/tavikcal/x.db.", german(texts::program::device_data_unavailable)},
      {"The requested item could not be found.", german("200009")},
      {"Could not save the file.", german("200005")},
      // A German lead-in of the table keeps its place.
      {german(texts::reminders::could_not_load_reminders) + "HAPI_ListEffectiveReminders HTTP 404",
       german(texts::reminders::could_not_load_reminders) + german("200009")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(dialog_text("t", c.detail), c.shown);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor

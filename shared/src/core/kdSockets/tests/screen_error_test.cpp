#include <gtest/gtest.h>

#include "core/kdSockets/screen_error.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr const char* kUnavailable = "The service is temporarily unavailable. Retry shortly.";
constexpr const char* kGeneric = "The request could not be completed. Retry or contact support.";
constexpr const char* kNotFound = "The requested item could not be found.";
constexpr const char* kNoPermission = "You do not have permission to do that.";
constexpr const char* kUnreachable =
    "tavik.cal could not reach the service. Check your internet connection and try again.";
constexpr const char* kRefused = "The service refused this request. Try again later.";
constexpr const char* kUnreadable = "The service sent a reply tavik.cal could not read. Try again later.";
constexpr const char* kDeviceData = "tavik.cal could not read or save its data on this device.";

// In English, which the tests' texts are told in until the application
// installs its own; the other languages show only their table's texts (see
// the German dialog's test).
TEST(ScreenError, PlainSentencesStayAndEveryOtherFailureSaysItsCause) {
  struct Case {
    const char* detail;
    std::string want;
  } cases[] = {
      // Sentences for people pass unchanged.
      {"Could not load reminders.", "Could not load reminders."},
      {"Loaded 12 posts", "Loaded 12 posts"},
      {"Invalid email or password", "Invalid email or password"},
      // An operation's name in front of the sentence goes.
      {"API_PeerProfile failed: The requested item could not be found.", kNotFound},
      {"EAAPI_ListDevices failed: Device not found", "Device not found"},
      // A path or an address in a sentence: its cause by its words.
      {"Could not write /home/u/.local/share/tavikcal/wellbeing/u.db.", kDeviceData},
      {"Open https://example.org/consent in your browser.", kGeneric},
      // No answer: the service could not be reached.
      {"HOAPI_Auth_GetAccountIdentity HTTP POST failed for http://127.0.0.1:1/api/auth/HOAPI_Auth_GetAccountIdentity",
       kUnreachable},
      {"CDN GET failed for https://media.example/p.png", kUnreachable},
      {"QIM runtime network service is unavailable", kUnreachable},
      // An answer's status.
      {"HAPI_ListCalendars HTTP 503", kUnavailable},
      {"HAPI_ListEvents HTTP 404", kNotFound},
      {"HAPI_ListEvents HTTP 403", kNoPermission},
      {"HAPI_CreateEvent HTTP 409", kRefused},
      // An answer that could not be read.
      {"API_ProfilePic failed: unexpected response API_X", kUnreadable},
      {"failed to decode API_X response JSON", kUnreadable},
      {"HAPI_CreateEvent invalid reply from http://127.0.0.1:1/api/horlane/HAPI_CreateEvent", kUnreadable},
      // A table text carrying internal detail in its placeholder.
      {"Loaded 0f8fad5b-d9cb-469f-a165-70867728950e posts", kGeneric},
      {"Calendar 0f8fad5b-d9cb-469f-a165-70867728950e is gone", kGeneric},
      {"", kGeneric},
      // A plain lead-in keeps its place before the cause's sentence.
      {"Could not load reminders: HAPI_ListEffectiveReminders HTTP POST failed for http://h/api/x",
       std::string("Could not load reminders: ") + kUnreachable},
      {"Could not load reminders: The requested item could not be found.",
       std::string("Could not load reminders: ") + kNotFound},
      {"Could not save: API_X failed: HTTP 400", std::string("Could not save: ") + kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(screen_error_text(c.detail), c.want);
  }
}

TEST(ScreenError, AnErrorsLogDetailTellsTheCauseItsMessageLeavesOpen) {
  EXPECT_EQ(screen_error_text(qim::Error("Could not open external calendars", std::nullopt,
                                         "Could not create /home/u/.local/share/tavikcal/external.")),
            std::string("Could not open external calendars: ") + kDeviceData);
  EXPECT_EQ(screen_error_text(qim::Error("Could not load reminders.")), "Could not load reminders.");
}

TEST(ScreenError, ResponseCodeTextFallsBackToTheGenericMessage) {
  EXPECT_EQ(response_code_text("200003"), "Your session is invalid or expired. Sign in again.");
  EXPECT_EQ(response_code_text("200005"), kGeneric);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets

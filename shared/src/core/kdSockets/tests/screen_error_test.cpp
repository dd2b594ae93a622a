#include <gtest/gtest.h>

#include "core/kdSockets/screen_error.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr const char* kUnavailable = "The service is temporarily unavailable. Retry shortly.";
constexpr const char* kGeneric = "The request could not be completed. Retry or contact support.";

TEST(ScreenError, InternalDetailBecomesTheResponseCodeMessageAndPlainTextStays) {
  struct Case {
    const char* detail;
    std::string want;
  } cases[] = {
      // Sentences for people pass unchanged.
      {"Invalid email or password", "Invalid email or password"},
      {"Enter the six-digit code from your email", "Enter the six-digit code from your email"},
      {"Open https://example.org/consent in your browser.", "Open https://example.org/consent in your browser."},
      {"CDN GET failed for https://media.example/p.png", kUnavailable},
      // An operation's name in front of the service's own sentence goes.
      {"API_PeerProfile failed: The requested item could not be found.", "The requested item could not be found."},
      {"EAAPI_ListDevices failed: Device not found", "Device not found"},
      // No answer, or the service failed: it is unavailable.
      {"HOAPI_Auth_GetAccountIdentity HTTP POST failed for http://127.0.0.1:1/api/auth/HOAPI_Auth_GetAccountIdentity",
       kUnavailable},
      {"HAPI_ListCalendars HTTP 503", kUnavailable},
      {"QIM runtime network service is unavailable", kUnavailable},
      // Other internal detail: the generic failure.
      {"API_ProfilePic failed: unexpected response API_X", kGeneric},
      {"HAPI_ListEvents HTTP 404", kGeneric},
      {"failed to decode API_X response JSON", kGeneric},
      {"Calendar 0f8fad5b-d9cb-469f-a165-70867728950e is gone", kGeneric},
      {"", kGeneric},
      // A plain lead-in keeps its place before the sentence.
      {"Could not load reminders: HAPI_ListEffectiveReminders HTTP POST failed for http://h/api/x",
       std::string("Could not load reminders: ") + kUnavailable},
      {"Could not save: API_X failed: HTTP 400", std::string("Could not save: ") + kGeneric},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(screen_error_text(c.detail), c.want);
  }
}

TEST(ScreenError, ResponseCodeTextFallsBackToTheGenericMessage) {
  EXPECT_EQ(response_code_text("200003"), "Your session is invalid or expired. Sign in again.");
  EXPECT_EQ(response_code_text("200005"), kGeneric);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets

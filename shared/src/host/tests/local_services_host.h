#pragma once
// A host over the local services (the demo account's calendars, contacts,
// profile, wellbeing and Google) signed in as the demo user, with the
// window's overlays, driven frame by frame as the framework drives it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app_icons/app_icons.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/request_gate.h"
#include "core/wellbeing/tests/manual_gate_clock.h"
#include "host/host.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/local_services.h"
#include "ui_common/host_command.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_theme/theme.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host::testing {

using ui_common::HostCommandKind;
using ui_common::PageKind;

class LocalServicesHost : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    namespace ks = core::kd_sockets;
    ClientServicesTest::SetUp();
    // The wellbeing gate keeps an account's sends half a second apart; a tap
    // here needs the order kept, not the wait.
    core::wellbeing::set_gate_clock(std::make_shared<core::wellbeing::testing::ManualClock>());
    local_settings::forget_cached_local_settings();
    // A host that ran a window before in this process left its theme
    // published; each case starts from the record a fresh process has.
    qim::vantrel_theme::set_theme(qim::vantrel_theme::Theme{}, false);
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // Stand-ins for the desktop's file dialog and browser, so a tap never
    // waits on a window of another program: an open dialog picks a small
    // picture, a save dialog a file in the test's folder.
    const std::filesystem::path bin = m_dir / "bin";
    std::filesystem::create_directories(bin);
    static constexpr unsigned char kPicture[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0xf8, 0xcf, 0x50, 0x0f, 0x00, 0x03, 0x86, 0x01, 0x80,
        0x5a, 0x34, 0x7d, 0x6b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    std::ofstream(m_dir / "picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
    std::ofstream(bin / "zenity") << "#!/bin/sh\ncase \"$*\" in *--save*) echo '" << (m_dir / "saved").string()
                                  << "' ;; *) echo '" << (m_dir / "picture.png").string() << "' ;; esac\n";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    for (const char* program : {"zenity", "xdg-open"}) ::chmod((bin / program).c_str(), 0755);
    m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);

    tavik::testing::LocalServicesOptions options;
    options.database = (m_dir / "services.sqlite").string();
    options.seed = true;
    options.answer_failures = {{"HAPI_ListCalendars", lists_down_file()}};
    if (lists_down_at_start) std::ofstream(lists_down_file()).close();
    std::string error;
    services = tavik::testing::start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    ks::set_service_addresses({services->base_url(), services->base_url(), services->notification_url()});
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{services->base_url(), std::chrono::seconds(10)}));
    ASSERT_TRUE(services->demo);
    user = services->demo->user_uuid;
    sign_in_demo();

    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->set_animate_drawers(false);
    host->build_views(*controller, &overlays);
    settle();
  }
  /// Signs the demo user in with a session of the identity hub, as the
  /// sign-in page's exchange leaves it: every service takes its token.
  void sign_in_demo() {
    const std::string identity_token = services->identity->issue_token(user);
    const std::string refresh = services->identity->open_session(user).second;
    tavik::testing::FakeEnvelope exchange;
    exchange.req = "HOAPI_Auth_ExchangeIdentitySession";
    exchange.p3 = {identity_token};
    tavik::testing::HttpRequestRecord request;
    request.method = "POST";
    request.target = request.path = "/api/auth/HOAPI_Auth_ExchangeIdentitySession";
    request.body = exchange.to_json();
    const auto reply = tavik::testing::FakeEnvelope::from_json(services->calendar->server().dispatch(request).body);
    ASSERT_TRUE(reply && reply->p1 == "Success" && !reply->p3.empty()) << "no hub session";
    token = reply->p3[0];
    services->calendar->sign_in(user, token);
    sign_in(user, token);
    // The identity hub's own tokens, which account pages use.
    auto guard = core::kd_core::client_state_lock();
    guard.session().identity_token = identity_token;
    guard.session().identity_refresh_token = refresh;
    guard.session().email = guard.session().primary_login_identifier = services->demo->email;
  }

  /// While this file exists the calendar service refuses to list calendars.
  std::filesystem::path lists_down_file() const { return m_dir / "lists-down"; }

  void TearDown() override {
    namespace ks = core::kd_sockets;
    EXPECT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(20)));
    if (host) host->build_views(*controller, nullptr);
    host.reset();
    services.reset();
    ks::transport_set_backend_config(nullptr);
    core::wellbeing::set_gate_clock(nullptr);
    ::setenv("PATH", m_path.c_str(), 1);
    ClientServicesTest::TearDown();
  }

  // Frames while the host or its overlays ask for them, and at a deadline
  // that is near.
  void settle() {
    namespace ks = core::kd_sockets;
    const rt::HostFrameInput input{.viewport_width = window_size[0], .viewport_height = window_size[1]};
    for (int n = 0; n < 200; ++n) {
      const bool ended = ks::wait_for_spawned_tasks(tolerate_running_tasks ? std::chrono::seconds(2) : std::chrono::seconds(20));
      if (!tolerate_running_tasks) {
        ASSERT_TRUE(ended);
      }
      if (n > 2 && !host->needs_frame() && !overlays.has_pending_work()) {
        const auto due = host->next_deadline();
        if (!due || *due > std::chrono::steady_clock::now() + std::chrono::milliseconds(300)) return;
        std::this_thread::sleep_until(*due);
      }
      host->frame(*controller, &overlays, input);
      overlays.build_frame(*controller);
    }
  }

  PageKind page() { return host->shell_state()->lock()->current_page; }
  /// The window takes a new size (logical px at scale 1), as a user's resize would.
  void resize_window(float width, float height) {
    window_size = {width, height};
    vc::controller_set_viewport(*controller, {width, height, 1});
    settle();
  }
  /// Closes what opened by itself after the sign-in (the feature survey's
  /// offer, a hint), from the top down.
  void close_overlays() {
    const auto& handle = overlays.handle();
    for (int i = 0; i < 8 && !handle.runtime->entries.empty(); ++i) {
      qim::vantrel_overlay::runtime::overlay_close(handle, handle.runtime->entries.back().id);
      settle();
    }
  }
  void push(HostCommandKind kind, ui_common::HostArgument argument = {}) {
    ui_common::host_command_push(*host->shell_state(), {kind, argument, {}});
  }

  /// The calendar service refuses calendar lists from the first frame on.
  bool lists_down_at_start = false;
  /// A frame may pass a background task that keeps running (a sign-in
  /// waiting for the browser): frames go on after a short wait.
  bool tolerate_running_tasks = false;
  std::unique_ptr<tavik::testing::LocalServices> services;
  std::string user, token;
  std::array<float, 2> window_size{1000, 800};
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  qim::vantrel_overlay::window::WindowOverlays overlays{qim::vantrel_overlay::runtime::overlay_runtime_new()};
  std::unique_ptr<Host> host;

 private:
  std::string m_path;
};

}  // namespace qim_app_shared::host::testing

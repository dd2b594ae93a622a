/*
 * Points the transport at a fake calendar service, then builds a real Host into a 1000 by 800
 * controller. A test seeds the service, signs in and calls settle(), which alternates waiting for
 * spawned tasks with host frames until no work is near. Page changes are pushed as commands and
 * take effect in those frames. TearDown lets tasks finish, takes the views down, destroys the host
 * and clears the transport configuration.
 */
#pragma once
// A host over the loopback calendar service, driven frame by frame as the
// framework drives it: while it asks for frames, and at its next deadline
// when that is near. With `overlays` the window's dialogs and hints open too.

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "host/host.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host::testing {

class CalendarHostTest : public tavik::testing::ClientServicesTest {
 protected:
  explicit CalendarHostTest(bool with_overlays) : m_with_overlays(with_overlays) {}

  void SetUp() override {
    ClientServicesTest::SetUp();
    local_settings::forget_cached_local_settings();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // Set before the host exists, so that no request of its own can start with another backend
    // address.
    core::kd_sockets::transport_set_backend_config(std::make_shared<const core::kd_sockets::BackendConfig>(
        core::kd_sockets::BackendConfig{calendar.base_url(), std::chrono::seconds(10)}));
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->set_animate_drawers(false);
    host->build_views(*controller, window());
  }
  void TearDown() override {
    // Waits while the host still exists, since a running task may yet report to it.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
    host->build_views(*controller, nullptr);
    host.reset();
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientServicesTest::TearDown();
  }

  rt::OverlayHandle* window() { return m_with_overlays ? &overlays : nullptr; }

  // The first three passes draw a frame even if the host looks idle, so freshly pushed commands
  // are picked up. After that a deadline 500 ms away is slept through and drawn, while one 5 s
  // away counts as settled. The 200 passes bound a host that keeps asking for frames.
  void settle() {
    const rt::HostFrameInput input{.viewport_width = 1000, .viewport_height = 800};
    for (int n = 0; n < 200; ++n) {
      ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
      const bool overlay_work = m_with_overlays && overlays.has_pending_work();
      if (n > 2 && !host->needs_frame() && !overlay_work) {
        const auto due = host->next_deadline();
        if (!due || *due > std::chrono::steady_clock::now() + std::chrono::seconds(2)) return;
        std::this_thread::sleep_until(*due);
      }
      host->frame(*controller, window(), input);
      if (m_with_overlays) overlays.build_frame(*controller);
    }
  }
  /// Signs "user-1" in owning one calendar, "c1".
  void sign_in_owning_a_calendar() {
    // The calendar is stored before signing in, so the first list request can find it. Nothing is
    // drawn here: the caller settles afterwards.
    tavik::testing::FakeTexts own(23);
    own[0] = "c1", own[15] = "owner";
    calendar.add_calendar("user-1", own);
    calendar.sign_in("user-1", "token-1");
    sign_in();
  }
  void show(ui_common::PageKind page) {
    ui_common::host_command_push(*host->shell_state(),
                                    {ui_common::HostCommandKind::GoToPage, page, {}});
    settle();
  }

  tavik::testing::FakeCalendarService calendar;
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  qim::vantrel_overlay::window::WindowOverlays overlays{qim::vantrel_overlay::runtime::overlay_runtime_new()};
  std::unique_ptr<Host> host;

 private:
  bool m_with_overlays;
};

}  // namespace qim_app_shared::host::testing

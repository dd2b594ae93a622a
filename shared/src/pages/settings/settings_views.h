#pragma once
// The settings page's widgets, built once, and the step that keeps them in
// line with the account and the calendar section on every frame.

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "pages/settings/account_section.h"
#include "pages/settings_calendar/calendar_settings_save.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::settings {

using qim::vantrel_overlay::dialog::VantrelController;
using qim::vantrel_overlay::dialog::WidgetId;

/// The shared cells the page works on.
struct SettingsPageHandles {
  settings_calendar::CalendarSettingsPage calendar;
  std::shared_ptr<settings_calendar::LocalPreferenceCells> preferences =
      std::make_shared<settings_calendar::LocalPreferenceCells>();
  std::shared_ptr<AccountSection> account = std::make_shared<AccountSection>();
  std::shared_ptr<std::atomic<int>> selected_tab = std::make_shared<std::atomic<int>>(0);
};

struct SettingsViews {
  WidgetId tab_view = 0;
  std::array<WidgetId, 2> columns{};
  WidgetId account_text = 0;
  std::string account_text_shown;
  WidgetId rows = 0, zone = 0, sharing = 0, group = 0;
  WidgetId placeholder = 0, placeholder_text = 0, refresh = 0;
  WidgetId save = 0;
};

/// Builds the page under `parent`; its dialogs open over `overlay`.
SettingsViews settings_view_build(VantrelController& c, WidgetId parent, const SettingsPageHandles& handles,
                                  const qim::vantrel_overlay::dialog::OverlayHandle& overlay);
/// Every frame while the page is shown.
void settings_view_sync(VantrelController& c, SettingsViews& views, const SettingsPageHandles& handles);

/// The settings dialog with `message` and "Close".
void calendar_settings_message_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                                      const std::string& message);

}  // namespace qim_app_shared::pages::settings

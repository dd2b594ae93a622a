#pragma once
// The features the host runs, in the order they take part in each frame
// stage, and who runs each host command, both built once from what the
// features declare (host_features.cpp).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/features/account_feature.h"
#include "host/features/calendar/calendar_feature.h"
#include "host/features/contacts_feature.h"
#include "host/features/import_export_feature.h"
#include "host/features/navigation_feature.h"
#include "host/features/notifications_feature.h"
#include "host/features/profile_posts_feature.h"
#include "host/features/realtime_feature.h"
#include "host/features/reminders/reminders_feature.h"
#include "host/command_owners.h"
#include "host/features/wellbeing_feature.h"
#include "host/host_feature.h"

namespace qim_app_shared::host {

struct HostFeatures {
  explicit HostFeatures(HostShared& host);
  HostFeatures(const HostFeatures&) = delete;
  HostFeatures& operator=(const HostFeatures&) = delete;

  // Declared in the order they are built: each takes what it needs of those above it.
  RealtimeFeature realtime;
  NotificationsFeature notifications;
  AccountFeature account;
  CalendarFeature calendar;
  RemindersFeature reminders;
  WellbeingFeature wellbeing;
  ContactsFeature contacts;
  ProfilePostsFeature profile_posts;
  ImportExportFeature import_export;
  NavigationFeature navigation;

  /// The part of `phase` of every feature that takes part in it, in registration order.
  void step(FramePhase phase, FrameContext& frame);
  /// Told of each feature's part of a stage just before it runs, so the
  /// order a frame keeps can be watched; empty unless someone watches.
  std::function<void(FramePhase, const HostFeature&)> on_step;
  /// Whether any feature waits for a frame.
  bool needs_frame();
  /// The earliest frame any feature asks for without input.
  std::optional<rt::Instant> next_deadline(rt::Instant now);
  void reset_for_account();
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays);
  void resumed();
  /// The feature that runs commands of `kind`.
  HostFeature& command_owner(ui_common::HostCommandKind kind);
  /// The registered features, in the order they run in a stage.
  std::span<HostFeature* const> all() const { return m_all; }
  /// Who runs each kind, as the registered features declare it.
  const CommandOwners& command_owners() const { return m_owners; }

 private:
  std::array<HostFeature*, 10> m_all;
  std::array<std::vector<HostFeature*>, kFramePhases> m_by_phase;
  CommandOwners m_owners{m_all};
};

}  // namespace qim_app_shared::host

/*
 * Declares the feature that answers the shell's navigation, theme and language commands. It lists
 * the kinds it takes in commands() and acts on them in handle(), working on the shell and settings
 * through the shared host. It declares no frame phases of its own, so its work starts from a
 * command.
 */
#pragma once
// The shell's own commands: the drawers, the pages and their history, the
// theme and the language.

#include <array>

#include "host/host_feature.h"
#include "host/host_shared.h"

namespace qim_app_shared::host {

class NavigationFeature final : public HostFeature {
 public:
  explicit NavigationFeature(HostShared& host) : m_host(host) {}

  std::span<const ui_common::HostCommandKind> commands() const override { return kCommands; }
  void handle(const ui_common::HostCommand& command, FrameContext& frame) override;

 private:
  // Keep this list in step with the switch in handle(): a kind listed here without a case there
  // ends in the default branch and does nothing.
  static constexpr std::array kCommands{ui_common::HostCommandKind::OpenDrawer,
                                          ui_common::HostCommandKind::OpenCalendarDrawer,
                                          ui_common::HostCommandKind::CloseDrawer,
                                          ui_common::HostCommandKind::ToggleAppMenu,
                                          ui_common::HostCommandKind::SetTheme,
                                          ui_common::HostCommandKind::SetLanguage,
                                          ui_common::HostCommandKind::GoToPage,
                                          ui_common::HostCommandKind::GoBack,
                                          ui_common::HostCommandKind::BackToSettings};
  void go_to_page(ui_common::PageKind target, qim::vantrel_controller::VantrelController& controller);
  void set_theme(local_settings::ThemeChoice theme, FrameContext& frame);
  void set_language(languages::Language language, FrameContext& frame);

  // Held by reference, so the host must outlive this feature.
  HostShared& m_host;
};

}  // namespace qim_app_shared::host

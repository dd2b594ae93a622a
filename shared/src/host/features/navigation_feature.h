#pragma once
// The shell's own commands: the drawers, the pages and their history, the
// theme and the language.

#include "host/host_feature.h"
#include "host/host_shared.h"

namespace qim_app_shared::host {

class NavigationFeature final : public HostFeature {
 public:
  explicit NavigationFeature(HostShared& host) : m_host(host) {}

  void handle(const ui_common::HostCommand& command, FrameContext& frame) override;

 private:
  void go_to_page(ui_common::PageKind target, qim::vantrel_controller::VantrelController& controller);
  void set_theme(local_settings::ThemeChoice theme, FrameContext& frame);
  void set_language(languages::Language language, FrameContext& frame);

  HostShared& m_host;
};

}  // namespace qim_app_shared::host

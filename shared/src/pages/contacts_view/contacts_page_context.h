#pragma once
// The handles the contacts page hands to every row and action: the
// engine's shared state, task slot and load-more gate, the cache of what
// each list was last built from, the link to the host's command queue and
// the window's overlays. Rows and actions own copies; actions that open no
// dialog own one without the overlays.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pages/contacts/contacts_state.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::contacts {

using OverlayHandle = qim::vantrel_overlay::runtime::OverlayHandle;
using OverlayId = qim::vantrel_overlay::runtime::OverlayId;

/// What each list was last built from, for one controller.
struct ContactsSignatures {
  std::string contacts;
  std::string requests;
  std::string safety;
  float width = 0;
  std::uint64_t controller_generation = 0;
};

struct LockedSignatures {
  std::mutex mutex;
  ContactsSignatures signatures;
};

/// The host's command queue, when the page runs inside a host.
struct ContactsHostLink {
  std::mutex mutex;
  ui_common::ShellState shell;
};

/// The tab the user chose last; it survives a rebuild of the widgets.
struct ContactsSelectedTab {
  std::mutex mutex;
  std::uint64_t index = 0;
};

struct ContactsPageContext {
  ContactsHandles handles;
  std::shared_ptr<LockedSignatures> view_cache = std::make_shared<LockedSignatures>();
  std::shared_ptr<ContactsHostLink> host = std::make_shared<ContactsHostLink>();
  std::shared_ptr<ContactsSelectedTab> selected_tab = std::make_shared<ContactsSelectedTab>();
  std::optional<OverlayHandle> overlay;

  /// The same handles without the overlays.
  ContactsPageContext without_overlay() const {
    ContactsPageContext copy = *this;
    copy.overlay.reset();
    return copy;
  }
};

/// A subject an action names: its kind, its value and the page it belongs to.
struct SubjectAction {
  std::string kind;
  std::string value;
  ContactsPageContext page;
};

}  // namespace qim_app_shared::pages::contacts

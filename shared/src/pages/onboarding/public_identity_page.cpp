#include "pages/onboarding/public_identity_page.h"

#include "languages/ui_text.h"
#include "core/kdCore/session_view.h"
#include "core/kdSockets/runtime_services.h"
#include "core/public_identity/identity_text_rules.h"
#include "core/public_identity/public_identity_submit.h"
#include "pages/onboarding/public_identity_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace kc = core::kd_core;
namespace pi = core::public_identity;
namespace sd = sign_in_dialogs;

void load_task(kc::SessionSnapshot snapshot, std::shared_ptr<PublicIdentitySlot> slot, std::uint64_t generation) {
  client_task::TaskResult<PublicIdentityOutcome> outcome = tl::unexpected(std::string());
  auto identity = pi::public_identity_get(snapshot);
  if (!identity) {
    outcome = tl::unexpected(identity.error().message);
  } else if (!identity->complete) {
    outcome = PublicIdentityOutcome(*identity);
  } else if (auto finished = pi::public_identity_finish_complete(snapshot); !finished) {
    outcome = tl::unexpected(finished.error().message);
  } else {
    outcome = PublicIdentityOutcome(PublicIdentityDone{});
  }
  slot->finish(generation, std::move(outcome));
}

}  // namespace

bool public_identity_fields_valid(const PublicIdentityPage& page) {
  const auto language = languages::frame_language();
  return pi::validate_profile_text(page.display_name, language) && pi::validate_public_handle(page.handle, language);
}

void set_submit_enabled(PublicIdentityCells& cells, bool valid) {
  if (cells.submit_enabled->exchange(valid) != valid) core::kd_sockets::wake_ui();
}

std::optional<kc::SessionSnapshot> public_identity_operation_session(PublicIdentityCells& cells) {
  kc::SessionSnapshot snapshot;
  std::string state;
  {
    auto guard = kc::client_state_lock();
    snapshot = kc::session_snapshot(guard.session());
    state = guard->account_state;
  }
  std::lock_guard lock(cells.page_mutex);
  const auto& p = cells.page;
  if (!p.owner_user || p.owner_generation != snapshot.sign_in_generation || *p.owner_user != snapshot.user_uuid ||
      state != "pending_public_identity") {
    return std::nullopt;
  }
  return snapshot;
}

void public_identity_page_reset(const PublicIdentityCellsRef& cells) {
  if (cells->slot->reset()) core::kd_sockets::wake_ui();
  sd::close_progress_dialog(*cells->progress, cells->overlay);
  {
    std::lock_guard lock(cells->page_mutex);
    auto& p = cells->page;
    for (auto* id : {&p.dialog, &p.failure_dialog}) {
      if (*id) qim::vantrel_overlay::runtime::overlay_close(cells->overlay, **id);
      id->reset();
    }
    p.display_name.clear();
    p.handle.clear();
    p.loaded.reset();
    p.owner_user.reset();
    p.edited = false;
  }
  set_submit_enabled(*cells, false);
}

void public_identity_load_start(const PublicIdentityCellsRef& cells) {
  auto snapshot = public_identity_operation_session(*cells);
  if (!snapshot) return;
  auto generation = cells->slot->start("");
  if (!generation) return public_identity_failure_dialog(cells, generation.error().message);
  core::kd_sockets::spawn_task([snapshot = *snapshot, slot = cells->slot, generation = *generation] {
    load_task(snapshot, slot, generation);
  });
  sd::show_progress_dialog(*cells->progress, cells->overlay, languages::ui_text(texts::common::loading));
}

void public_identity_page_update(const PublicIdentityCellsRef& cells) {
  const kc::SessionView view = kc::signed_in_session_view();
  const bool onboarding = view.account && view.account->account_state == "pending_public_identity" &&
                          view.account->progress == kc::CheckpointProgress::Pending && !view.restoring &&
                          !view.checkpoint_unsaved;
  bool owned;
  bool same;
  {
    std::lock_guard lock(cells->page_mutex);
    owned = cells->page.owner_user.has_value();
    same = owned && cells->page.owner_generation == view.generation &&
           (onboarding ? *cells->page.owner_user == view.account->user_uuid : true);
  }
  if (onboarding) {
    if (!same) {
      public_identity_page_reset(cells);
      {
        std::lock_guard lock(cells->page_mutex);
        cells->page.owner_generation = view.generation;
        cells->page.owner_user = view.account->user_uuid;
      }
      public_identity_load_start(cells);
    }
  } else {
    if (!owned) return;
    std::string owner;
    {
      std::lock_guard lock(cells->page_mutex);
      owner = *cells->page.owner_user;
    }
    // The submit has just activated the account inside its still running
    // sign-in operation: keep everything until it ends.
    if (same && view.in_flight && view.account && view.account->user_uuid == owner &&
        view.account->account_state == "active") {
      return;
    }
    public_identity_page_reset(cells);
    std::lock_guard lock(cells->page_mutex);
    cells->page.owner_generation = view.generation;
    return;
  }
  auto result = cells->slot->take_result();
  if (result) {
    sd::close_progress_dialog(*cells->progress, cells->overlay);
    if (!*result) {
      bool valid;
      {
        std::lock_guard lock(cells->page_mutex);
        valid = public_identity_fields_valid(cells->page);
      }
      set_submit_enabled(*cells, valid);
      public_identity_failure_dialog(cells, result->error());
    } else if (std::holds_alternative<PublicIdentityDone>(**result)) {
      public_identity_page_reset(cells);
    } else {
      const auto& identity = std::get<PublicIdentity>(**result);
      {
        std::lock_guard lock(cells->page_mutex);
        auto& p = cells->page;
        if (!p.edited) {
          p.display_name = identity.display_name;
          p.handle = identity.handle;
        }
        p.loaded = identity;
      }
      public_identity_dialog_open(cells);
    }
    return;
  }
  bool reopen = false;
  {
    std::lock_guard lock(cells->page_mutex);
    auto& p = cells->page;
    using qim::vantrel_overlay::runtime::overlay_is_open;
    if (p.loaded && !cells->slot->task_status().in_flight) {
      const bool dialog_open = p.dialog && overlay_is_open(cells->overlay, *p.dialog);
      const bool failure_open = p.failure_dialog && overlay_is_open(cells->overlay, *p.failure_dialog);
      reopen = !dialog_open && !failure_open;
    }
  }
  if (reopen) public_identity_dialog_open(cells);
}

}  // namespace qim_app_shared::pages::onboarding

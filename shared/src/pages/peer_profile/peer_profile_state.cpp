/*
 * Carries one peer's profile from the selection to the page. The start step claims the load under
 * the mutex and launches it on the slot; the apply step, on a later frame, takes the result and
 * writes either the profile or a status text. The page works from copied snapshots, and the
 * revision tells it when to look again. Reset drops both the load and the fields.
 */
#include "pages/peer_profile/peer_profile_state.h"

#include <limits>

#include "base/unicode_space.h"
#include "core/horlane/client_state.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/service_error.h"
#include "core/kdSockets/text_util.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/peer_profile/peer_profile_load.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::peer_profile {

namespace ks = core::kd_sockets;

namespace {
std::string loading_status() { return languages::ui_text(texts::program::loading_peer_profile); }
}  // namespace

void PeerProfileFields::bump() {
  // Stops at the largest value, so a bump never wraps the revision round to 0.
  if (revision != std::numeric_limits<std::uint64_t>::max()) ++revision;
}

PeerProfileSnapshot peer_profile_snapshot(PeerProfileState& state) {
  std::lock_guard lock(state.mutex);
  // All three are copied under one lock, so the status, profile and revision belong to the same
  // moment.
  return {state.fields.status, state.fields.profile, state.fields.revision};
}

std::string peer_profile_detail_lines(const PeerProfile& p) {
  const auto language = languages::frame_language();
  struct Line {
    languages::TextId label;
    const std::string& value;
  };
  const Line lines[] = {{texts::calendar::headline, p.headline},
                        {texts::calendar::public_email, p.public_email},
                        {texts::calendar::telephone, p.telephone},
                        {texts::calendar::website, p.website},
                        {texts::event::description, p.description}};
  std::string out;
  for (const auto& line : lines) {
    const std::string_view value = qim::trim_unicode_space(line.value);
    if (value.empty()) continue;
    // The break goes before each line but the first, so a skipped blank detail leaves no empty
    // line.
    if (!out.empty()) out += '\n';
    out += languages::translate(language, line.label);
    out += ": ";
    out += value;
  }
  return out;
}

void peer_profile_start(PeerProfileHandles& handles) {
  auto session = core::horlane::snapshot_signed_in_session();
  if (!session || !*handles.selected) return;
  const PeerProfileRequest request = **handles.selected;
  {
    std::lock_guard lock(handles.state->mutex);
    auto& f = handles.state->fields;
    // Another account or peer starts from empty fields, so the previous profile isn't shown under
    // the new selection and load_started is false again.
    if (f.owner != session->primary_login_identifier || f.peer_id != request[0]) {
      f = PeerProfileFields{};
      f.owner = session->primary_login_identifier;
      f.peer_id = request[0];
    }
    // The flag stays set after a failure too; otherwise a page that calls this each frame would
    // repeat a refused request without end.
    if (f.load_started) return;
    f.load_started = true;
    f.status = loading_status();
    f.bump();
  }
  // Refused only while a load runs, whose result is the same profile.
  qim::ignore_result(client_task::launch_task(
      handles.slot, loading_status(),
      [session = *session, request]() -> client_task::TaskResult<PeerProfileLoad> {
        // The worker has its own copies of the session and request, so a new selection on the UI
        // thread can't change a running load.
        return peer_profile_load(session, request);
      }));
}

bool peer_profile_apply(PeerProfileHandles& handles, const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  auto result = handles.slot->take_result();
  if (!result) return false;
  // There are two layers of failure: the outer result is the task's own, the inner one the
  // service's answer. The outer is tested first because value() may only be read when it holds
  // one.
  if (!*result || !result->value()) {
    {
      std::lock_guard lock(handles.state->mutex);
      handles.state->fields.status =
          !*result ? ks::screen_error_text(result->error())
                   : ks::service_error_text(result->value().error(), texts::program::profile_request_failed);
      handles.state->fields.bump();
    }
    if (overlay.runtime) {
      sign_in_dialogs::sign_in_message_dialog_show(overlay, languages::ui_text(texts::additional::peer_profile),
                                                   handles.state->fields.status);
    }
  } else {
    std::lock_guard lock(handles.state->mutex);
    handles.state->fields.profile = std::move(*result->value());
    handles.state->fields.status.clear();
    handles.state->fields.bump();
  }
  ks::wake_ui();
  return true;
}

void peer_profile_reset(PeerProfileHandles& handles) {
  handles.slot->reset();
  std::lock_guard lock(handles.state->mutex);
  handles.state->fields = PeerProfileFields{};
}

}  // namespace qim_app_shared::pages::peer_profile

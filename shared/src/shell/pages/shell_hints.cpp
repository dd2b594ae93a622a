/*
 * Decides when the hint bubbles may show and keeps their overlay entries in step with that. The
 * dispatcher calls hint_bubble_sync each frame with the wanted state; it compares this with what
 * HintState remembers and leaves the entry alone, closes it or replaces it. Between those changes
 * the entry's own frame hook follows the anchor widget, so a moved button needs no new bubble.
 */
#include "shell/pages/shell_hints.h"

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/first_event_progress.h"
#include "event_onboarding/no_calendars_hint.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelHintBubble/vantrel_hint_bubble.h"

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;
using ui_common::ShellSharedState;
using ui_common::SlidingPanel;
using ui_common::is_calendar_page;

namespace vc = qim::vantrel_controller;
namespace ov = qim::vantrel_overlay::runtime;
using qim::vantrel_widgets::vantrel_hint_bubble::VantrelHintBubble;

namespace {

constexpr float kHintMargin = 12.0f;

/// Mounts the bubble over the whole window and keeps it on its anchor.
class HintBubbleBuilder final : public ov::EntryBuilder {
 public:
  HintBubbleBuilder(std::string text, WidgetId anchor, std::array<float, 4> margins)
      : m_text(std::move(text)), m_anchor(anchor), m_margins(margins) {}

  ov::BuiltEntry build(ov::OverlayHandle&, vc::VantrelController& c, const ov::EntryChrome& chrome,
                       const ov::OverlaySpec&) override {
    // Layout is brought up to date first, so the anchor's bounds read below are not those of an
    // earlier arrangement.
    vc::controller_ensure_layout(c);
    auto bubble = std::make_unique<VantrelHintBubble>();
    bubble->text = m_text;
    bubble->anchor = vc::controller_widget_bounds(c, m_anchor).value_or(Rect{});
    bubble->margins = {m_margins[0], m_margins[1], m_margins[2], m_margins[3]};
    vc::LayoutProps props;
    props.hit_mode = 0;
    const WidgetId id = vc::controller_insert_widget(c, chrome.content, chrome.content_rect, props, std::move(bubble));
    const WidgetId anchor = m_anchor;
    // The hook captures the two ids by value and not the builder, so it does not depend on how
    // long the builder lives.
    return {.frame_hook = [id, anchor](vc::VantrelController& c, const ov::EntryFrameContext& frame) {
      vc::controller_place_widget(c, id, frame.content_rect);
      const auto bounds = vc::controller_widget_bounds_after_layout(c, anchor);
      // An anchor without bounds hides the bubble but leaves its entry open, so it can show again
      // once the anchor has bounds.
      vc::controller_set_visible(c, id, bounds.has_value());
      auto* bubble = vc::controller_widget_as<VantrelHintBubble>(c, id);
      if (!bounds || !bubble) return;
      const Rect& r = *bounds;
      const Rect& old = bubble->anchor;
      if (old.x == r.x && old.y == r.y && old.width == r.width && old.height == r.height) return;
      bubble->anchor = r;
      vc::controller_invalidate(c, id);
    }};
  }

 private:
  std::string m_text;
  WidgetId m_anchor;
  std::array<float, 4> m_margins;
};

/// The entry is open or about to open.
bool overlay_open(const ov::OverlayHandle& overlay, OverlayId id) {
  ov::RuntimeLock lock(*overlay.runtime);
  for (const auto& e : overlay.runtime->entries) {
    if (e.id == id) return true;
  }
  // An entry just asked for may still be waiting as a command. Looking at the entries alone would
  // report it as gone, and hint_bubble_sync would close and reopen it. Both lists are read under
  // one lock.
  for (const auto& c : overlay.runtime->commands) {
    if (c.id == id && c.kind != ov::CommandKind::Close) return true;
  }
  return false;
}

}  // namespace

void hint_bubble_sync(HintState& s, const ov::OverlayHandle& overlay, std::optional<WidgetId> anchor, bool show,
                      const std::array<float, 4>& insets, const std::string& text) {
  std::array<float, 4> m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = insets[i] + kHintMargin;
  if (s.shown_text) {
    // Any difference in anchor, text or margins replaces the bubble, and so does an entry closed
    // elsewhere: a hint still wanted is opened again in this same call.
    const bool keep = anchor && show && *anchor == s.anchor && text == *s.shown_text && m == s.margins &&
                      overlay_open(overlay, s.overlay_id);
    if (keep) return;
    ov::overlay_close(overlay, s.overlay_id);
    s = {};
  }
  if (!show || !anchor) return;
  ov::OverlaySpec spec;
  spec.placement = ov::Inset{};
  spec.root_input_mode = 0;
  spec.z_base = ov::kHintZBase;
  s.overlay_id = ov::overlay_open_custom(overlay, std::make_unique<HintBubbleBuilder>(text, *anchor, m), spec);
  core::kd_sockets::wake_ui();
  s.shown_text = text;
  s.anchor = *anchor;
  s.margins = m;
}

bool drawer_free(const ShellSharedState& snap) {
  // A closing panel has no open target but counts as busy until its progress is back at 0, so a
  // bubble waits for the slide to end.
  const auto still = [](const SlidingPanel& p) { return !p.present && !p.open_target && p.progress <= 0.0f; };
  return still(snap.drawer) && still(snap.search_panel);
}

std::optional<std::string> hint_account() {
  // The session stays locked until this function returns; the id is handed out as a copy, so the
  // caller reads the progress without the lock.
  auto session = core::kd_core::client_state_lock();
  const auto& s = session.session();
  const bool counts = !s.user_uuid.empty() && !s.session_token.empty() && !s.email.empty() &&
                      s.session_stage == core::kd_core::SessionStage::ServicesReady;
  if (!counts) return std::nullopt;
  // Progress is kept per user id, as every writer keys it: an e-mail can
  // change and two sign-ins may share one.
  return s.user_uuid;
}

bool first_event_hint_wanted(PageKind page, bool bars_shown, bool drawers_free) {
  if (!bars_shown || !is_calendar_page(page) || !drawers_free) return false;
  // The hint about missing calendars goes first; this one waits until there is a calendar to add
  // an event to.
  if (event_onboarding::no_calendars_hint()) return false;
  const auto account = hint_account();
  if (!account) return false;
  const auto progress = event_onboarding::first_event_progress_read(*account);
  // Progress that cannot be read counts as no hint.
  return progress && *progress == event_onboarding::FirstEventProgress::AwaitingEvent;
}

}  // namespace qim_app_shared::shell::pages

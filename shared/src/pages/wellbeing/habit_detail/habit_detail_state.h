#pragma once
// The habit detail page's state: the habit and month shown, what is loaded
// for it, the retry back-off of its load, and its two task slots (the
// stored window and the service load). One page is open at a time; the
// host keeps its handle, the month grid's callbacks share the state.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/detail_snapshot.h"
#include "languages/language.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim_app_shared::pages::wellbeing {

/// Handed in by whoever asked for a reload; set done when the load has ended.
struct RefreshToken {
  std::atomic<bool> done{false};
};

struct HabitDetailState {
  std::optional<qim::vantrel_widgets::WidgetId> scroller_id;
  std::optional<qim::vantrel_widgets::WidgetId> error_card_id;
  std::optional<core::wellbeing::HabitDetailData> detail;
  wellbeing_controller::MutationScope scope;
  std::string habit_uuid;
  std::string title;
  std::string today;
  std::string start_date;
  std::string window_from;
  std::string window_to;
  std::string error_text;
  std::optional<core::wellbeing::Instant> retry_at;
  std::uint32_t retry_attempts = 0;
  std::shared_ptr<core::wellbeing::HabitDetailSlot> load_slot = std::make_shared<core::wellbeing::HabitDetailSlot>();
  std::shared_ptr<core::wellbeing::HabitDetailSlot> snapshot_slot =
      std::make_shared<core::wellbeing::HabitDetailSlot>();
  qim::vantrel_colour::ContrastPalette palette{};
  std::uint64_t seen_epoch = 0;
  bool dirty = true;
  languages::Language built_language = languages::Language::en;
};

/// The page's handle: the open page, if any, and the pending refresh token.
struct HabitDetailPage {
  std::shared_ptr<HabitDetailState> state;
  std::shared_ptr<RefreshToken> refresh_token;
};

/// The scope of the controller state now (state locked).
wellbeing_controller::MutationScope page_scope(const core::wellbeing::WellbeingControllerState& state);

}  // namespace qim_app_shared::pages::wellbeing

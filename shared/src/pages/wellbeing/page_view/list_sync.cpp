#include "pages/wellbeing/page_view/list_sync.h"

#include "pages/wellbeing/page_sections/section_rows.h"

namespace qim_app_shared::pages::wellbeing {

ListFingerprint list_fingerprint(const core::wellbeing::WellbeingControllerState& s, std::uint8_t language, bool busy) {
  return {s.revision, pending_count(s), s.section, s.view, language, busy};
}

std::optional<ListUpdate> wellbeing_list_sync(const core::wellbeing::WellbeingControllerState& s,
                                              std::optional<ListFingerprint>& last, std::uint8_t language, bool busy,
                                              const std::vector<std::size_t>& visible) {
  const ListFingerprint now = list_fingerprint(s, language, busy);
  if (last == now) return std::nullopt;
  last = now;
  ListUpdate update;
  update.count = wellbeing_row_count(s);
  if (s.section != 0) {
    for (std::size_t i = 0; i < update.count; ++i) update.heights.push_back(tile_height(build_wellbeing_row(s, i, {busy, language})));
    return update;
  }
  update.heights = habit_row_heights(s);
  for (std::size_t row : visible) {
    if (row >= 1 && row <= s.model.order.size()) {
      update.card_rows.push_back(row);
    }
  }
  return update;
}

}  // namespace qim_app_shared::pages::wellbeing

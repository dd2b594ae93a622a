#include "vantrel_app/runtime/text_selection_menu.h"

#include <algorithm>
#include <numeric>

namespace qim::vantrel_app::runtime {

const char* text_selection_menu_label(SelectionMenuKind kind) {
  switch (kind) {
    case SelectionMenuKind::Copy: return "Copy";
    case SelectionMenuKind::Cut: return "Cut";
    case SelectionMenuKind::Paste: return "Paste";
    case SelectionMenuKind::SelectAll: return "Select All";
    case SelectionMenuKind::More: return "More";
  }
  return "";
}

SelectionMenuPlan plan_text_selection_menu(const std::vector<std::uint8_t>& kinds, bool clipboard_has_text,
                                           const MeasureLabels& measure, float available_width) {
  std::vector<SelectionMenuItem> items;
  for (const std::uint8_t raw : kinds) {
    if (raw > 3) continue;
    const auto kind = static_cast<SelectionMenuKind>(raw);
    if (kind == SelectionMenuKind::Paste && !clipboard_has_text) continue;
    items.push_back({text_selection_menu_label(kind), kind});
  }
  std::vector<std::string> labels;
  for (const auto& item : items) labels.push_back(item.label);
  const std::vector<float> widths = measure(labels);
  const float total = std::accumulate(widths.begin(), widths.end(), 0.0f);
  if (total <= available_width) return {items, {}};

  const std::vector<float> more = measure({text_selection_menu_label(SelectionMenuKind::More)});
  const float more_width = std::min(more.empty() ? 48.0f : more.front(), available_width);
  std::vector<bool> kept(items.size(), false);
  float used = more_width;
  int count = 0;
  for (const auto preferred : {SelectionMenuKind::Copy, SelectionMenuKind::Paste, SelectionMenuKind::Cut,
                               SelectionMenuKind::SelectAll}) {
    if (count == 2) break;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind != preferred || kept[i]) continue;
      const float width = i < widths.size() ? widths[i] : 0.0f;
      if (used + width <= available_width) {
        kept[i] = true;
        used += width;
        ++count;
      }
      break;
    }
  }
  SelectionMenuPlan plan;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (kept[i]) {
      plan.items.push_back(items[i]);
    } else {
      plan.overflow.push_back(items[i].kind);
    }
  }
  plan.items.push_back({text_selection_menu_label(SelectionMenuKind::More), SelectionMenuKind::More});
  return plan;
}

}  // namespace qim::vantrel_app::runtime

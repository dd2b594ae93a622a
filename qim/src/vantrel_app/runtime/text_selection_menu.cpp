#include "vantrel_app/runtime/text_selection_menu.h"

#include <algorithm>
#include <numeric>
#include <optional>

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

std::optional<vantrel_widgets::TextCommand> text_command_of(SelectionMenuKind kind) {
  using vantrel_widgets::TextCommand;
  switch (kind) {
    case SelectionMenuKind::Copy: return TextCommand::Copy;
    case SelectionMenuKind::Cut: return TextCommand::Cut;
    case SelectionMenuKind::Paste: return TextCommand::Paste;
    case SelectionMenuKind::SelectAll: return TextCommand::SelectAll;
    case SelectionMenuKind::More: return std::nullopt;
  }
  return std::nullopt;
}

SelectionMenuPlan plan_text_selection_menu(const std::vector<vantrel_widgets::TextCommand>& commands,
                                           bool clipboard_has_text, const MeasureLabels& measure,
                                           float available_width) {
  using vantrel_widgets::TextCommand;
  std::vector<SelectionMenuItem> items;
  for (const TextCommand command : commands) {
    std::optional<SelectionMenuKind> kind;
    switch (command) {
      case TextCommand::Copy: kind = SelectionMenuKind::Copy; break;
      case TextCommand::Cut: kind = SelectionMenuKind::Cut; break;
      case TextCommand::Paste: kind = SelectionMenuKind::Paste; break;
      case TextCommand::SelectAll: kind = SelectionMenuKind::SelectAll; break;
      case TextCommand::ClearSelection: break;  // clearing the selection has no item
    }
    if (!kind || (*kind == SelectionMenuKind::Paste && !clipboard_has_text)) continue;
    items.push_back({text_selection_menu_label(*kind), *kind});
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

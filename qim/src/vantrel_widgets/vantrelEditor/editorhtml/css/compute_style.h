#pragma once
// The style of one parse-tree node from its parent's style, its tag's
// defaults, the document's rules and its own "style" attribute.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vantrel_widgets/vantrelEditor/editorhtml/css/css_rules.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/css/selector_match.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parsed_document.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/html_tree.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

/// What every style computation of one document shares, including its matching budget.
struct StyleSheet {
  const parser::HtmlTree& tree;
  const std::vector<CssRule>& rules;
  SelectorBudget budget;
};

/// One declaration that applies to one element; views into declarations that outlive the entry.
struct CascadeEntry {
  std::string_view property;
  std::string_view value;
  std::size_t rule_order = 0;
  std::uint32_t specificity = 0;
  bool important = false;
};

/// Stable, ascending by (important, specificity, rule order): the last entry wins.
void sort_cascade_entries(std::vector<CascadeEntry>& entries);

ComputedStyle compute_style(const ComputedStyle& parent, StyleSheet& sheet, std::size_t node);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css

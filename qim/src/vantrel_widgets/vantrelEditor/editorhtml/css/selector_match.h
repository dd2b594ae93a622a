#pragma once
// Whether a selector matches an element of the parse tree: type, class and id
// selectors, "*", ":root", descendant and child combinators.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel_widgets/vantrelEditor/editorhtml/parser/html_tree.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

/// Compound-selector tests left for one document; matching fails once it is spent.
struct SelectorBudget {
  std::uint64_t tests_left;
};

bool compound_selector_matches(const parser::HtmlTree& tree, std::size_t node, std::string_view word);
/// `words` as from `selector_words`.
bool selector_matches(const parser::HtmlTree& tree, std::size_t element, const std::vector<std::string>& words,
                      SelectorBudget& budget);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css

/*
 * Tests one element against a selector split into words, from the last word back to the first,
 * climbing through parents in the tree. Each compound test draws on a budget held by the caller,
 * and at zero every further test fails, so the selector counts as not matching.
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/css/selector_match.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/white_space.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

bool compound_selector_matches(const parser::HtmlTree& tree, std::size_t node, std::string_view word) {
  const parser::HtmlNode& n = tree[node];
  if (word == ":root") return n.name == "html";
  if (word.find(':') != std::string_view::npos) return false;
  // Without "." or "#" the search gives npos, and min turns it into the word's length. "p.x"
  // splits into the type "p" and the rest ".x".
  const std::size_t items = std::min(word.find_first_of(".#"), word.size());
  const std::string_view type = word.substr(0, items);
  if (!type.empty() && type != "*" && !ascii_iequals(type, n.name)) return false;
  std::string_view rest = word.substr(items);
  while (!rest.empty()) {
    const char kind = rest.front();
    const std::size_t end = std::min(rest.find_first_of(".#", 1), rest.size());
    const std::string_view name = rest.substr(1, end - 1);
    rest.remove_prefix(end);
    // "p." and "p..x" leave an empty name, which fails the whole word.
    if (name.empty()) return false;
    const auto attribute = n.attributes.find(kind == '.' ? "class" : "id");
    if (attribute == n.attributes.end()) return false;
    if (kind == '#') {
      if (attribute->second != name) return false;
    } else {
      const auto classes = split_on_whitespace(attribute->second);
      if (std::find(classes.begin(), classes.end(), name) == classes.end()) return false;
    }
  }
  return true;
}

bool selector_matches(const parser::HtmlTree& tree, std::size_t element, const std::vector<std::string>& words,
                      SelectorBudget& budget) {
  const auto test = [&](std::size_t node, std::string_view word) {
    if (budget.tests_left == 0) return false;
    --budget.tests_left;
    return compound_selector_matches(tree, node, word);
  };
  if (words.empty() || !test(element, words.back())) return false;
  std::size_t current = element;
  // Walk the remaining words right to left; the nearest matching ancestor is never revised.
  for (std::size_t i = words.size() - 1; i-- > 0;) {
    if (words[i] != ">") {
      std::optional<std::size_t> up = tree[current].parent;
      while (up && !test(*up, words[i])) up = tree[*up].parent;
      if (!up) return false;
      current = *up;
      continue;
    }
    if (i == 0) return false;
    const std::optional<std::size_t> parent = tree[current].parent;
    if (!parent || !test(*parent, words[i - 1])) return false;
    current = *parent;
    // The word left of ">" is used up here too, so the index drops twice per turn. With "div",
    // ">", "p", ">" sits at i = 1, "div" is tested at 0 and the loop ends.
    --i;
  }
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css

#pragma once
// Style rules of a document: comment removal, rule and declaration parsing and
// selector specificity. Unsupported selectors are dropped; nothing is reported.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

struct CssDeclaration {
  std::string property;
  std::string value;
  bool important = false;
  bool operator==(const CssDeclaration&) const = default;
};

using CssDeclarations = std::vector<CssDeclaration>;

struct CssRule {
  std::string selector;
  /// Shared by every selector of one group: the block is parsed once.
  std::shared_ptr<const CssDeclarations> declarations;
  std::uint32_t specificity = 0;
  /// The selector's words with ">" standing alone, prepared once for matching.
  std::vector<std::string> words;
};

/// The style text without "/* ... */" comments; an unterminated comment drops the rest.
std::string remove_css_comments(std::string_view text);
/// Rules in the order of their selectors in `text` (comments already removed).
std::vector<CssRule> parse_css_rules(std::string_view text);

/// Reads declarations of one block in order; `next_css_declaration` gives none at the end.
class CssDeclarationReader {
 public:
  explicit CssDeclarationReader(std::string_view block) : m_rest(block) {}
  std::optional<CssDeclaration> next_css_declaration();

 private:
  std::optional<std::string_view> m_rest;
};

/// Every declaration of `block`, up to the per-block bound.
CssDeclarations parse_css_declarations(std::string_view block);

std::uint32_t selector_specificity(std::string_view selector);
/// The selector split at white space after putting spaces around every ">".
std::vector<std::string> selector_words(std::string_view selector);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css

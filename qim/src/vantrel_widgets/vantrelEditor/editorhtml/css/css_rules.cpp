#include "vantrel_widgets/vantrelEditor/editorhtml/css/css_rules.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/reader_limits.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/white_space.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

std::string remove_css_comments(std::string_view text) {
  std::string out;
  for (;;) {
    const std::size_t open = text.find("/*");
    if (open == std::string_view::npos) {
      out.append(text);
      return out;
    }
    out.append(text.substr(0, open));
    const std::size_t close = text.find("*/", open + 2);
    if (close == std::string_view::npos) return out;
    text.remove_prefix(close + 2);
  }
}

std::optional<CssDeclaration> CssDeclarationReader::next_css_declaration() {
  constexpr std::string_view kImportant = "!important";
  while (m_rest) {
    std::string_view piece = *m_rest;
    const std::size_t semi = piece.find(';');
    if (semi == std::string_view::npos) {
      m_rest.reset();
    } else {
      m_rest = piece.substr(semi + 1);
      piece = piece.substr(0, semi);
    }
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    CssDeclaration d;
    d.property = ascii_lower(trim_unicode_space(piece.substr(0, colon)));
    std::string_view rest = trim_unicode_space(piece.substr(colon + 1));
    d.important = rest.size() >= kImportant.size() && rest.ends_with(kImportant);
    while (rest.ends_with(kImportant)) rest.remove_suffix(kImportant.size());
    d.value = std::string(trim_unicode_space(rest));
    return d;
  }
  return std::nullopt;
}

CssDeclarations parse_css_declarations(std::string_view block) {
  CssDeclarations out;
  CssDeclarationReader reader(block);
  while (out.size() < kMaxDeclarationsPerBlock) {
    auto d = reader.next_css_declaration();
    if (!d) break;
    out.push_back(std::move(*d));
  }
  return out;
}

std::uint32_t selector_specificity(std::string_view selector) {
  std::uint32_t score = 0;
  for (std::string_view word : split_on_whitespace(selector)) {
    score += 100 * static_cast<std::uint32_t>(std::count(word.begin(), word.end(), '#'));
    score += 10 * static_cast<std::uint32_t>(std::count(word.begin(), word.end(), '.'));
    std::size_t pos = 0;
    const auto first = utf8::decode(word, pos);
    if (first && u_isUAlphabetic(static_cast<UChar32>(*first))) score += 1;
  }
  return score;
}

std::vector<std::string> selector_words(std::string_view selector) {
  std::string spaced;
  for (char c : selector) {
    if (c == '>') {
      spaced += " > ";
    } else {
      spaced.push_back(c);
    }
  }
  std::vector<std::string> words;
  for (std::string_view w : split_on_whitespace(spaced)) words.emplace_back(w);
  return words;
}

namespace {

bool supported_selector(std::string_view selector) {
  return !selector.empty() && selector.find_first_of("@[~+") == std::string_view::npos;
}

}  // namespace

std::vector<CssRule> parse_css_rules(std::string_view text) {
  std::vector<CssRule> rules;
  while (rules.size() < kMaxRules) {
    const std::size_t close = text.find('}');
    const std::string_view piece = text.substr(0, close);
    const std::size_t open = piece.find('{');
    if (open != std::string_view::npos) {
      std::shared_ptr<const CssDeclarations> declarations;
      std::string_view group = piece.substr(0, open);
      for (;;) {
        const std::size_t comma = group.find(',');
        const std::string_view selector = trim_unicode_space(group.substr(0, comma));
        std::vector<std::string> words;
        if (supported_selector(selector)) words = selector_words(selector);
        // Overlong selectors are treated like unsupported ones, bounding the matching cost of a rule.
        if (!words.empty() && words.size() <= kMaxSelectorWords && rules.size() < kMaxRules) {
          if (!declarations) {
            declarations = std::make_shared<const CssDeclarations>(parse_css_declarations(piece.substr(open + 1)));
          }
          rules.push_back(
              CssRule{std::string(selector), declarations, selector_specificity(selector), std::move(words)});
        }
        if (comma == std::string_view::npos) break;
        group.remove_prefix(comma + 1);
      }
    }
    if (close == std::string_view::npos) break;
    text.remove_prefix(close + 1);
  }
  return rules;
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css

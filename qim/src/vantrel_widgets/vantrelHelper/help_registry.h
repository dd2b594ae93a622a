#pragma once
// Help texts by topic and language, shared by every help button of the
// application; the page keeps the current language up to date.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qim::vantrel_widgets::vantrel_helper {

struct HelpText {
  std::string text;
  std::optional<std::string> second;
};

struct HelpEntry {
  std::string language;
  const HelpText* text = nullptr;  // owned by the registry
};

struct HelpRegistry {
  std::string current_language = "en";
  std::optional<std::string> fallback_language;
  std::map<std::string, std::map<std::string, HelpText>> topics;
  /// Receives the topic, the language of the entry found, the text and the second text.
  std::shared_ptr<std::function<void(const std::string&, const std::string&, const std::string&,
                                     const std::optional<std::string>&)>>
      on_show;

  /// The current language's entry, else the fallback's, else the first language's.
  std::optional<HelpEntry> find(const std::string& topic) const;
};

using HelpRegistryRef = std::shared_ptr<HelpRegistry>;

}  // namespace qim::vantrel_widgets::vantrel_helper

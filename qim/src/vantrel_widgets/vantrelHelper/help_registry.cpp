/*
 * Finds a topic's help in the best available language; the returned text pointer refers into
 * topics and lasts only while that entry does.
 */
#include "vantrel_widgets/vantrelHelper/help_registry.h"

namespace qim::vantrel_widgets::vantrel_helper {

std::optional<HelpEntry> HelpRegistry::find(const std::string& topic) const {
  const auto t = topics.find(topic);
  if (t == topics.end() || t->second.empty()) return std::nullopt;
  const auto& languages = t->second;
  for (const std::string* code : {&current_language, fallback_language ? &*fallback_language : nullptr}) {
    if (!code) continue;
    if (auto it = languages.find(*code); it != languages.end()) return HelpEntry{it->first, &it->second};
  }
  // The map is sorted, so de comes before pt.
  return HelpEntry{languages.begin()->first, &languages.begin()->second};
}

}  // namespace qim::vantrel_widgets::vantrel_helper

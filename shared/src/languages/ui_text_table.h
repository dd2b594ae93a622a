#pragma once
// The generated UI text table's layout (private to this module). Per
// language, one pool of UTF-8 bytes and one array of entries; each section
// record names its run of entries, sorted by id and then plural form. A
// language holds only the texts it translates; English holds every text.

#include <cstdint>

namespace qim_app_shared::languages::detail {

inline constexpr int kTableLanguages = 24;
inline constexpr int kEnglish = 23;
/// Sections 0 to 12 and 14 to 21.
inline constexpr int kTableSections = 21;

struct TextEntry {
  std::uint16_t id;
  std::uint8_t form;     // a plural form's index (PluralForm); 0 = the plain text
  std::uint32_t offset;  // into the language's pool
  std::uint32_t length;  // bytes
};

struct SectionRecord {
  std::uint16_t section;
  std::uint16_t first;  // index of the section's first entry
  std::uint16_t count;
};

struct LanguageTable {
  const char* pool;
  const TextEntry* entries;
  SectionRecord sections[kTableSections];
};

extern const LanguageTable kLanguageTables[kTableLanguages];

}  // namespace qim_app_shared::languages::detail

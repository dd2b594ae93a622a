#pragma once
// Reads the text table's data files the way the generator does, so the tests
// can compare every lookup with the data it was generated from.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qim_app_shared::languages::testing {

/// The data file names of the table's languages, by language index.
inline constexpr const char* kLanguageFiles[24] = {"hi", "bn", "pa", "fr", "es", "pt", "it", "de",
                                                   "cs", "hu", "bg", "sk", "hr", "tr", "ru", "el",
                                                   "pl", "uk", "nl", "da", "sv", "nb", "fi", "en"};

/// The tab-separated fields of each row of texts/<file>, comments and blank
/// lines skipped.
inline std::vector<std::vector<std::string>> read_rows(const std::string& file) {
  std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/shared/src/languages/texts/" + file);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    rows.push_back(std::move(fields));
  }
  return rows;
}

/// A field with its \n, \t and \\ escapes resolved.
inline std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace qim_app_shared::languages::testing

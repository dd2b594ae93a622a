#include "vantrel_widgets/vantrelEditor/link_opener.h"

#include <algorithm>
#include <cctype>

#include "platform/url_opener.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

class ProgramLinkOpener final : public LinkOpener {
 public:
  explicit ProgramLinkOpener(std::string program) : m_program(std::move(program)) {}
  bool open(const std::string& target) override { return bool(platform::spawn_detached(m_program, {target})); }

 private:
  std::string m_program;
};

bool starts_with_ignoring_case(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<LinkOpener> program_link_opener(std::string program) {
  return std::make_shared<ProgramLinkOpener>(std::move(program));
}

std::shared_ptr<LinkOpener> system_link_opener() {
  static const auto opener = program_link_opener("xdg-open");
  return opener;
}

bool may_open_externally(const std::string& target) {
  const bool scheme = starts_with_ignoring_case(target, "https://") || starts_with_ignoring_case(target, "http://") ||
                      starts_with_ignoring_case(target, "mailto:");
  if (!scheme) return false;
  // Bytes from 0x80 up belong to non-ASCII characters; only ASCII spaces and controls are refused.
  return std::none_of(target.begin(), target.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7f;
  });
}

}  // namespace qim::vantrel_widgets::vantrel_editor

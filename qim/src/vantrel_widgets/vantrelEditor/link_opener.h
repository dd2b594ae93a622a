#pragma once
// How the editor opens a link that its owner does not take: the desktop's
// default handler, started with the target as its only argument.

#include <memory>
#include <string>

namespace qim::vantrel_widgets::vantrel_editor {

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  /// Whether the handler was started.
  virtual bool open(const std::string& target) = 0;
};

/// Starts `program` with the target as its one argument, never through a shell.
std::shared_ptr<LinkOpener> program_link_opener(std::string program);
/// The desktop's handler ("xdg-open").
std::shared_ptr<LinkOpener> system_link_opener();

/// Only web and mail addresses reach the desktop: http, https or mailto (any
/// letter case) and no white space or control character anywhere.
bool may_open_externally(const std::string& target);

}  // namespace qim::vantrel_widgets::vantrel_editor

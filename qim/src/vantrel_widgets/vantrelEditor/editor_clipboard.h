#pragma once
// The clipboard as the editor sees it: plain UTF-8 text in and out. The system
// one goes through the text input's clipboard adaptor; tests hand in their own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_editor {

class EditorClipboard {
 public:
  virtual ~EditorClipboard() = default;
  /// False when the clipboard refused the text.
  virtual bool set_text(std::string_view text) = 0;
  /// None when the clipboard holds no text or reading failed.
  virtual std::optional<std::string> get_text() = 0;
};

std::shared_ptr<EditorClipboard> system_clipboard();

}  // namespace qim::vantrel_widgets::vantrel_editor

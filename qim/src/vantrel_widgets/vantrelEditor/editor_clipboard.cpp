/*
 * Backs system_clipboard() with one object that keeps no state and is shared by all callers.
 */
#include "vantrel_widgets/vantrelEditor/editor_clipboard.h"

#include "vantrel_widgets/vantrelTextInput/text_clipboard.h"

namespace qim::vantrel_widgets::vantrel_editor {

namespace {

class SystemClipboard final : public EditorClipboard {
 public:
  bool set_text(std::string_view text) override { return vantrel_text_input::clipboard_set_text(text); }
  std::optional<std::string> get_text() override { return vantrel_text_input::clipboard_get_text(); }
};

}  // namespace

std::shared_ptr<EditorClipboard> system_clipboard() {
  // Made on the first call; the language initialises a local static once, even when threads race
  // to it.
  static const auto clipboard = std::make_shared<SystemClipboard>();
  return clipboard;
}

}  // namespace qim::vantrel_widgets::vantrel_editor

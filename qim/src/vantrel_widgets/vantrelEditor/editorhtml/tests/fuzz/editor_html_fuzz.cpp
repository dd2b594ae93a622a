// Pasted and stored HTML with its CSS subset, read into an editor document.

#include <cstddef>
#include <cstdint>
#include <string>

#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)qim::vantrel_widgets::vantrel_editor::editorhtml::parse_html_document(
      std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

#pragma once
// What the text fields of one dialog hold against what they opened with.
// A dialog with fields records their changes here and declares, through its
// spec's `unsaved_input`, that it holds typed text while any field differs:
// the window's close then asks before that text is lost. UI thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "vantrel_overlay/runtime/overlay_options.h"

namespace qim::vantrel_overlay::dialog {

class TypedText {
 public:
  /// Adds a field holding `text` when the dialog opens; answers its index.
  std::size_t add_field(std::string text);
  /// Field `index` now holds `text`; an unknown index is ignored.
  void changed(std::size_t index, std::string text);
  /// True while some field differs from what it opened with.
  bool unsaved() const;

 private:
  struct Field {
    std::string opened;
    std::string now;
  };
  std::vector<Field> m_fields;
};

/// The check for a spec's `unsaved_input`: true while `typed` is unsaved.
runtime::UnsavedInput unsaved_input_of(std::shared_ptr<const TypedText> typed);

}  // namespace qim::vantrel_overlay::dialog

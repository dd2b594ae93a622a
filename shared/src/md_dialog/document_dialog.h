#pragma once
// The read-only document dialog: a caller's title and buttons around a
// read-only editor showing one long text. With the read gate on, buttons
// marked gated stay disabled until the reader has reached the end of the
// text (or at once when the view is too short for the end to be reached).
// The text can be replaced while the dialog is open through the handle.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "md_dialog/document_text.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::md_dialog {

namespace dlg = qim::vantrel_overlay::dialog;

/// A dialog button; `gated` ones follow the read gate when there is one.
struct DocumentButton {
  dlg::DialogButton button;
  bool gated = false;
};

struct DocumentDialogSpec {
  VantrelEditor editor = document_editor_preset();
  std::string title;
  std::string text;
  std::vector<DocumentButton> buttons;
  float width = 320.0f;
  bool read_gate = false;
};

/// The document and the revision it was written with; a higher revision is shown next frame.
struct DocumentTextCell {
  std::string text;
  std::uint64_t revision = 0;
};

struct DocumentDialogHandle {
  dlg::OverlayHandle overlay;
  std::shared_ptr<DocumentTextCell> text;
  std::shared_ptr<std::optional<dlg::WidgetId>> editor_id;
  dlg::OverlayId id = 0;
  /// Set once the document was read to the end; none without the gate.
  qim::vantrel_overlay::runtime::CloseGate gate;
};

/// Opens the dialog (UI thread); the overlay owns it from here on.
DocumentDialogHandle document_dialog_open(const dlg::OverlayHandle& overlay, DocumentDialogSpec spec);

}  // namespace qim_app_shared::md_dialog

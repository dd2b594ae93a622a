#pragma once
// The edit scope chooser that takes the event card's place for a repeating
// event: a dropdown of "Only this Event", "This and Following Events" and
// "All Events in the Series", "Cancel" and "Edit".

#include <array>
#include <memory>
#include <string>

#include "pages/event_editor/event_dialog/editor_context.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::event_editor {

/// The chosen scope; starts at "this" each time a chooser is built.
using ScopeCell = std::shared_ptr<core::horlane::edit_context::EditScope>;

/// A dialog body of one dropdown with the keys "this", "following", "all"
/// and the given labels; a choice lands in `scope`.
class ScopeDropdownContent final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  ScopeDropdownContent(std::array<std::string, 3> labels, ScopeCell scope, OverlayHandle overlay);
  qim::vantrel_overlay::dialog::DialogBodyHook build(OverlayHandle& handle,
                                                     qim::vantrel_overlay::dialog::VantrelController& controller,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& context) override;
  qim::vantrel_overlay::dialog::WidgetId dropdown() const { return m_dropdown; }

 private:
  std::array<std::string, 3> m_labels;
  ScopeCell m_scope;
  OverlayHandle m_overlay;
  qim::vantrel_overlay::dialog::WidgetId m_dropdown = 0;
};

/// Puts the chooser in place of `view_dialog`.
void open_edit_scope_chooser(const EditorContext& context, const OverlayHandle& overlay, const std::string& event_id,
                             OverlayId view_dialog);

}  // namespace qim_app_shared::pages::event_editor

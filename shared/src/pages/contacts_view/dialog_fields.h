#pragma once
// The body of the contacts page's input dialogs: an optional hint text,
// then text inputs in the theme's input style at size 18, each writing its
// whole text into the dialog's shared state after every edit, in the
// dialog's keyboard order.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/typed_text.h"

namespace qim_app_shared::pages::contacts {

/// A text a dialog's input writes and its submit action reads.
struct DialogTextCell {
  std::mutex mutex;
  std::string text;
};
std::string dialog_cell_text(const std::shared_ptr<DialogTextCell>& cell);

struct DialogField {
  std::string text;
  std::string placeholder;
  std::function<void(const std::string&)> on_change;
  bool multi_line = false;
  bool read_only = false;
};

class DialogFieldsBody final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  DialogFieldsBody(float row_spacing, std::optional<std::string> hint, std::vector<DialogField> fields);
  qim::vantrel_overlay::dialog::DialogBodyHook build(qim::vantrel_overlay::dialog::OverlayHandle& handle,
                                                     qim::vantrel_overlay::dialog::VantrelController& controller,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& context) override;
  /// The width (logical px) the widest field needs to show its placeholder
  /// or its read-only text whole; 0 when every field may scroll.
  float widest_whole_line() const;
  /// The first field takes the focus when the dialog opens, so typing
  /// starts in it without a click.
  void focus_first_field() { m_focus_first = true; }
  /// Enter in a single-line field runs `submit`, as the dialog's main button does.
  void submit_on_enter(std::function<void(qim::vantrel_overlay::dialog::OverlayHandle&,
                                          qim::vantrel_overlay::dialog::OverlayId)> submit);
  /// What the editable fields hold against what they opened with.
  std::shared_ptr<const qim::vantrel_overlay::dialog::TypedText> typed() const { return m_typed; }

 private:
  float m_spacing;
  std::optional<std::string> m_hint;
  std::vector<DialogField> m_fields;
  std::function<void(qim::vantrel_overlay::dialog::OverlayHandle&, qim::vantrel_overlay::dialog::OverlayId)> m_submit;
  bool m_focus_first = false;
  std::shared_ptr<qim::vantrel_overlay::dialog::TypedText> m_typed;
  std::vector<std::size_t> m_typed_index;  // per field
};

/// A dialog of the contacts page: title, body, "Cancel" and a main button
/// running `submit`; 12 inside, `min_width` to `max_width` wide, and wider
/// than `min_width` where a field's placeholder or read-only text needs it.
qim::vantrel_overlay::dialog::OverlayId contacts_input_dialog(
    const qim::vantrel_overlay::dialog::OverlayHandle& overlay, std::string title,
    std::shared_ptr<DialogFieldsBody> body, std::string submit_label, float min_width, float max_width,
    std::function<void(qim::vantrel_overlay::dialog::OverlayHandle&, qim::vantrel_overlay::dialog::OverlayId)> submit);

}  // namespace qim_app_shared::pages::contacts

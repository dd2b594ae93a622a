#pragma once
// The colour dialog a colour field opens: a picker that starts at the field's
// colour and writes every change straight into the field, with "Cancel" and
// "Select". Who is signed in, their recent colours, what "Select" records and
// the body shown come from the account side, which installs them once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "languages/text_id.h"
#include "languages/ui_text.h"
#include "widget_adapters/colour_field/colour_field.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::colour_field {

using qim::vantrel_overlay::dialog::DialogBodyBuilder;
using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::WidgetId;

using ColourChange = std::function<void(const std::string&, const RgbBytes&)>;

/// What one open colour dialog shares between its opener, body and buttons.
struct ColourDialogState {
  std::vector<RgbBytes> history;                                               // newest first
  std::shared_ptr<PickedColour> picked = std::make_shared<PickedColour>();
  std::shared_ptr<std::optional<WidgetId>> picker_slot = std::make_shared<std::optional<WidgetId>>();
  ColourChange on_change;  // writes into the field
};

struct ColourDialogAccount {
  /// The signed-in user's id; none when nobody is signed in.
  std::function<std::optional<std::string>()> current_user;
  /// The user's recent colours; an empty list on a failure.
  std::function<std::vector<RgbBytes>(const std::string& user)> load_history;
  /// Runs on "Select", before the dialog closes.
  std::function<void(const std::optional<std::string>& user, const PickedColour& picked, const ColourChange& on_change)>
      on_select;
  /// The dialog's body; none: a plain picker (`ColourPickerBody`).
  std::function<std::shared_ptr<DialogBodyBuilder>(const ColourDialogState&)> make_body;
};

/// Installs the account side of every colour dialog opened afterwards; an
/// empty record leaves dialogs with no user, no history and a plain picker.
void set_colour_dialog_account(ColourDialogAccount account);

/// A colour picker at the picked colour, offering the recent colours; each
/// change lands in `picked` and then goes to `on_change`. The picker's id
/// lands in `picker_slot`.
class ColourPickerBody final : public DialogBodyBuilder {
 public:
  explicit ColourPickerBody(ColourDialogState state);
  qim::vantrel_overlay::dialog::DialogBodyHook build(OverlayHandle& handle,
                                                     qim::vantrel_overlay::dialog::VantrelController& c,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& ctx) override;

 private:
  ColourDialogState m_state;
};

/// Opens the colour dialog of the field bound to `field` over `overlay`;
/// every change in the picker is stored in the field and in `form` at once.
void open_colour_dialog(const qim::vantrel_widgets::FieldBinding& field, const OverlayHandle& overlay,
                        const std::shared_ptr<FormColourState>& form);

}  // namespace qim_app_shared::pages::colour_field

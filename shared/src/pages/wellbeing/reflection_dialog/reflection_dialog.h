#pragma once
// The "Three Good Things" dialog: loads one day's reflection, edits it, and
// hands its save or delete to the wellbeing outbox; it closes once the
// outbox has recorded the write on this device, and by itself when the
// account or the wellbeing data generation changes under it.

#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "pages/wellbeing/reflection_dialog/reflection_load.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;

struct ReflectionForm {
  std::string date_text;
  std::string time_zone;  // of a new reflection
  std::string message;
  std::optional<ReflectionDraft> draft;
  std::vector<ReflectionItem> loaded_items;  // the items as the last load gave them
  std::optional<core::wellbeing::WellbeingRequest> pending_request;
  std::shared_ptr<ReflectionSlot> load_slot = std::make_shared<ReflectionSlot>();
  bool saving = false;
  bool rebuild = true;
  bool load_wanted = false;  // a day was picked; its entry loads on the next frame
};

/// True while the items hold text typed since the last load; what the
/// window's close asks about before it goes.
bool reflection_holds_typed_text(const ReflectionForm& form);

/// Everything one open dialog shares between its body, buttons and fields.
struct ReflectionDialog : std::enable_shared_from_this<ReflectionDialog> {
  ReflectionForm form;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  OverlayHandle overlay;
  qim::vantrel_overlay::runtime::CloseGate buttons_enabled = std::make_shared<std::atomic<bool>>(true);
  qim::vantrel_overlay::dialog::WidgetId body = 0;
};

/// Opens the dialog for `date`, or for today (the service's day, else the
/// device's) in the account's zone; `display_zone` stands in for settings
/// never saved. Null, silently, without a writable scope or usable settings.
std::shared_ptr<ReflectionDialog> open_reflection_dialog(const OverlayHandle& overlay,
                                                         const core::wellbeing::WellbeingPageHandles& handles,
                                                         std::optional<std::string> date,
                                                         std::optional<std::string> display_zone);

/// "Refresh": loads `date_text` again unless a save is under way.
void start_reflection_load(ReflectionDialog& dialog);
/// "Save": hands the save or delete to the outbox, or resends the kept one.
void save_reflection(ReflectionDialog& dialog);
/// Every frame: takes the load, follows the save, rebuilds when asked.
void sync_reflection_dialog(ReflectionDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                            const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);

/// Field handlers; each ignores its value while a save is under way or kept.
/// Item handlers ignore an index that no item of the draft has. The date is
/// a picked "%Y-%m-%d" day: another day drops the fields at once, so nothing
/// of the old day can be saved under it, and loads its own entry.
void set_reflection_date_text(ReflectionForm& form, const std::string& text);
void set_reflection_item_text(ReflectionForm& form, std::size_t index, const std::string& text);
void set_reflection_item_why(ReflectionForm& form, std::size_t index, const std::string& text);
void set_reflection_delete(ReflectionForm& form, bool checked);
void set_reflection_complete(ReflectionForm& form, bool checked);

}  // namespace qim_app_shared::pages::wellbeing

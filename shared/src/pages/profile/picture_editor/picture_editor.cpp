#include "pages/profile/picture_editor/picture_editor.h"

#include "core/kdSockets/runtime_services.h"
#include "pages/profile/picture_editor/picture_editor_config.h"
#include "pages/profile/picture_editor/picture_upload_actions.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_style.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "widget_adapters/cropper_desktop_dialogs.h"

namespace qim_app_shared::pages::profile {

namespace dlg = qim::vantrel_overlay::dialog;
namespace ovr = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vic = qim::vantrel_widgets::vantrel_image_cropper;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using languages::ui_text;
using WidgetId = vc::WidgetId;

namespace {

std::shared_ptr<file_dialog::FileDialogs> dialogs_of(const ProfileHandles& handles) {
  return handles.file_dialogs ? handles.file_dialogs : std::make_shared<file_dialog::ZenityFileDialogs>();
}

std::string title_of(ProfileImageKind kind) {
  return ui_text(kind == ProfileImageKind::Picture ? texts::additional::profile_picture
                                                   : texts::additional::banner_picture);
}

using Tool = PictureEditorTool;

}  // namespace

// The toolbar button of one tool, placed by the cropper in its slot. The slot
// is a small square that shows only the icon, so the label is also the hover
// hint: without it the icons alone do not say what they do.
std::unique_ptr<VantrelButton> picture_editor_tool_button(const std::shared_ptr<PictureEditorCells>& cells, Tool tool) {
  struct ToolLook {
    languages::TextId label;
    const char* icon;
  };
  constexpr ToolLook kLooks[] = {{texts::common::select, "imageadd"},
                                 {texts::additional::reset, "refresh"},
                                 {texts::additional::snap, "toline"},
                                 {texts::additional::fill, "fill"}};
  const ToolLook& look = kLooks[std::size_t(tool)];
  auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(ui_text(look.label)));
  button->style = ui_common::drawer_style_from_theme();
  button->style.font_size = 16.0f;
  button->hint = button->label;
  button->icon = qim::vantrel_icon::icon_catalog_find(look.icon);
  button->is_toggle = tool == Tool::Snap || tool == Tool::Fill;
  if (button->is_toggle) {
    auto s = cells->cropper.borrow();
    button->toggled = tool == Tool::Snap ? s->snap_enabled : s->fill_pick_mode;
  }
  std::weak_ptr<PictureEditorCells> weak = cells;
  button->on_tap = [weak, tool](const auto&) {
    auto live = weak.lock();
    if (!live) return;
    bool changed = false;
    switch (tool) {
      case Tool::Select: picture_editor_select_click(*live); return;
      case Tool::Reset: changed = vic::image_cropper_reset_view(live->cropper); break;
      case Tool::Snap: changed = vic::image_cropper_toggle_snap(live->cropper); break;
      case Tool::Fill: changed = vic::image_cropper_toggle_fill_pick(live->cropper); break;
    }
    if (!changed) return;
    core::kd_sockets::runtime_request_frame();
    if (live->cropper_widget_id && live->handles.overlay.runtime) {
      ovr::ui_queue_invalidate(live->handles.overlay, *live->cropper_widget_id);
    }
  };
  return button;
}

namespace {

class PictureEditorBody final : public dlg::DialogBodyBuilder {
 public:
  PictureEditorBody(std::shared_ptr<PictureEditorCells> cells, std::unique_ptr<vic::VantrelImageCropper> widget)
      : m_cells(std::move(cells)), m_widget(std::move(widget)) {}

  dlg::DialogBodyHook build(dlg::OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    auto slots = m_widget->slot_widgets();
    const WidgetId cropper = vc::controller_insert_child(c, ctx.content_host, {}, {}, std::move(m_widget));
    m_cells->cropper_widget_id = cropper;
    *ctx.main_widget = cropper;
    std::array<WidgetId, 4> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      buttons[i] = vc::controller_insert_child(c, cropper, {}, {}, picture_editor_tool_button(m_cells, Tool(i)));
      (*slots)[i] = buttons[i];
    }
    return [cells = m_cells, cropper, buttons](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      if (frame.available_width > 0 && frame.cells) {
        const float width = std::max(1.0f, frame.available_width);
        frame.cells->width_request = width;
        if (auto height = vc::controller_measure_content_height(c, cropper, width); height && *height > 0) {
          frame.cells->content_height = std::max(1.0f, *height);
        }
      }
      bool snap = false, fill = false;
      {
        auto s = cells->cropper.borrow();
        snap = s->snap_enabled;
        fill = s->fill_pick_mode;
      }
      for (const auto& [id, on] : {std::pair{buttons[2], snap}, std::pair{buttons[3], fill}}) {
        auto* button = vc::controller_widget_as<VantrelButton>(c, id);
        if (button && button->toggled != on) {
          button->toggled = on;
          vc::controller_invalidate(c, id);
        }
      }
    };
  }

 private:
  std::shared_ptr<PictureEditorCells> m_cells;
  std::unique_ptr<vic::VantrelImageCropper> m_widget;
};

}  // namespace

void picture_editor_pick(ProfileHandles& handles, ProfileImageKind kind) {
  if (handles.slot->in_flight()) return;
  const bool free = handles.state->with([&](ProfilePageFields& f) {
    if (f.picker_target != kNoPickerTarget) return false;
    f.picker_target = std::uint8_t(kind);
    return true;
  });
  if (!free) return;
  core::kd_sockets::spawn_task([cell = handles.pick, dialogs = dialogs_of(handles), title = title_of(kind)] {
    auto picked = file_dialog::pick_image_file(*dialogs, title);
    {
      std::lock_guard lock(cell->mutex);
      cell->outcome = std::move(picked);
    }
    core::kd_sockets::wake_ui();
  });
}

bool picture_pick_pending(const ProfileHandles& handles) {
  std::lock_guard lock(handles.pick->mutex);
  return handles.pick->outcome.has_value();
}

void picture_editor_take_pick(ProfileHandles& handles) {
  const auto target = handles.state->with([](ProfilePageFields& f) { return f.picker_target; });
  std::optional<file_dialog::PickedFile> picked;
  {
    std::lock_guard lock(handles.pick->mutex);
    if (!handles.pick->outcome) return;
    picked = std::exchange(handles.pick->outcome, std::nullopt);
  }
  // A pick that outlived its page state (another account signed in) is dropped.
  if (target == kNoPickerTarget) return;
  handles.state->with([](ProfilePageFields& f) {
    f.picker_target = kNoPickerTarget;
    f.bump();
  });
  using Kind = file_dialog::PickedFile::Kind;
  if (picked->kind == Kind::Picked) {
    picture_editor_open(handles, ProfileImageKind(target), std::move(picked->bytes));
  } else if (picked->kind != Kind::Cancelled && handles.overlay.runtime) {
    sign_in_dialogs::sign_in_message_dialog_show(handles.overlay, ui_text(texts::additional::image_picker),
                                                 picked->error);
  }
}

std::optional<PictureEditorParts> picture_editor_parts(const ProfileHandles& handles, ProfileImageKind kind) {
  auto session = core::kd_core::current_session_snapshot();
  if (!session.signed_in()) return std::nullopt;
  auto cropper = vic::image_cropper_new(picture_editor_config(kind, title_of(kind)),
                                       std::make_shared<widget_adapters::CropperDesktopDialogs>(
                                           dialogs_of(handles), title_of(kind), ui_text(texts::additional::save_jpg)));
  if (!cropper) return std::nullopt;
  auto cells = std::make_shared<PictureEditorCells>(
      PictureEditorCells{cropper->handle, std::nullopt, std::nullopt, false, handles, std::move(session), kind});
  return PictureEditorParts{std::move(cells), std::move(*cropper)};
}

dlg::DialogContent picture_editor_content(PictureEditorParts parts) {
  auto cells = parts.cells;
  dlg::DialogContent content;
  content.title = title_of(cells->kind);
  content.has_title = true;
  content.body = std::make_shared<PictureEditorBody>(cells, std::move(parts.cropper.widget));
  dlg::DialogButton cancel;
  cancel.label = ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton save;
  save.label = ui_text(texts::additional::save_jpg);
  save.action = [cells](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { picture_save_jpg_click(cells); };
  dlg::DialogButton upload;
  upload.label = ui_text(texts::additional::upload);
  upload.action = [cells](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { picture_upload_click(cells); };
  content.buttons = {std::move(cancel), std::move(save), std::move(upload)};
  content.has_buttons = true;
  content.min_size = std::array<float, 2>{200, 240};
  content.max_size = std::array<float, 2>{980, 760};
  content.message_min_height = 560;
  content.padding = ovr::Insets{12, 12, 12, 12};
  return content;
}

void picture_editor_open(ProfileHandles& handles, ProfileImageKind kind, std::vector<std::uint8_t> bytes) {
  auto parts = picture_editor_parts(handles, kind);
  if (!parts || !handles.overlay.runtime) return;
  auto cells = parts->cells;
  vic::image_cropper_decode(cells->cropper, std::move(bytes));
  cells->editor_dialog_id =
      dlg::overlay_open_dialog(handles.overlay, dlg::application_dialog_spec(), picture_editor_content(std::move(*parts)));
  handles.editor->cells = cells;
}

void picture_editor_select_click(PictureEditorCells& cells) {
  if (cells.handles.slot->in_flight()) return;
  {
    auto s = cells.cropper.borrow();
    vic::image_cropper_pick_and_decode(*s);
  }
  if (cells.cropper_widget_id && cells.handles.overlay.runtime) {
    ovr::ui_queue_invalidate(cells.handles.overlay, *cells.cropper_widget_id);
  }
}

void picture_editor_poll(ProfileHandles& handles, vc::VantrelController& controller) {
  auto cells = handles.editor->cells.lock();
  if (!cells || !cells->cropper_widget_id) return;
  auto* widget = dynamic_cast<vic::VantrelImageCropper*>(vc::controller_widget(controller, *cells->cropper_widget_id));
  if (!widget) {
    handles.editor->cells.reset();
    return;
  }
  if (widget->poll_after_frame()) vc::controller_invalidate(controller, *cells->cropper_widget_id);
}

}  // namespace qim_app_shared::pages::profile

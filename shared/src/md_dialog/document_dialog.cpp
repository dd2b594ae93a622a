/*
 * Opens a dialog around one long read-only text and keeps it in step with the handle given to the
 * caller. The opener prepares the editor, moves it into a body builder and hands title, buttons
 * and body to the overlay. Handle and body share the text cell, the editor's id and the optional
 * read gate. Once built, the body leaves a per-frame hook that applies newer text revisions. The
 * gate is written by the editor's progress callback or by the hook, and gated buttons use it as
 * their enabled state.
 */
#include "md_dialog/document_dialog.h"

#include <algorithm>

#include "core/kdSockets/runtime_services.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_overlay/dialog/dialog_entry_default.h"

namespace qim_app_shared::md_dialog {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;

constexpr float kBodyHeightHint = 72.0f;
constexpr float kGatedBottomPadding = 52.0f;
// The editor's read badge only completes in a view taller than this (logical px).
constexpr float kShortestReadableView = 20.0f;

// Tells the overlay that the read gate changed, so its buttons follow next frame.
void notify_read(const rt::CloseGate& gate, const dlg::OverlayHandle& overlay, bool read) {
  // The exchange stores the new state and yields the old one in a single atomic step. The gate
  // must not be null here.
  const bool before = gate->exchange(read);
  if (before != read) qim_app_shared::core::kd_sockets::runtime_request_frame();
  rt::overlay_post_completion(overlay, [](dlg::OverlayHandle&) {});
  qim_app_shared::core::kd_sockets::runtime_request_frame();
}

// Good for one build: build moves the editor into the widget tree and leaves this copy moved-from.
class DocumentBody final : public dlg::DialogBodyBuilder {
 public:
  DocumentBody(VantrelEditor editor, std::shared_ptr<DocumentTextCell> text,
               std::shared_ptr<std::optional<dlg::WidgetId>> editor_id, float width, rt::CloseGate gate)
      : m_editor(std::move(editor)), m_text(std::move(text)), m_editor_id(std::move(editor_id)), m_width(width),
        m_gate(std::move(gate)) {}

  dlg::DialogBodyHook build(dlg::OverlayHandle& overlay, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    // The text goes in before the editor is moved away; resetting the view then starts the reader
    // at a fresh position.
    set_document_text(m_editor, m_text->text);
    m_editor.reset_view_state();
    const dlg::WidgetId id = vc::controller_insert_child(c, ctx.content_host, qim::vantrel_widgets::Rect{}, {},
                                                          std::make_unique<VantrelEditor>(std::move(m_editor)));
    *m_editor_id = id;
    *ctx.main_widget = id;
    // A width of zero or less makes no request, leaving the size to the dialog; one between 0 and
    // 1 is raised to 1.
    if (m_width > 0.0f) ctx.cells->width_request = std::max(m_width, 1.0f);
    ctx.navigation.push_back(id);
    // Starts from the revision just shown, so the first frame does not set the text twice. The
    // hook is mutable because it advances that number itself.
    return [text = m_text, applied = m_text->revision, id, gate = m_gate, overlay](
               dlg::VantrelController& c, const dlg::DialogBodyFrame&) mutable {
      auto* editor = vc::controller_widget_as<VantrelEditor>(c, id);
      // Any difference counts, and the text itself is not compared: changing it without raising
      // the revision shows nothing.
      if (text->revision != applied) {
        applied = text->revision;
        if (editor) {
          set_document_text(*editor, text->text);
          editor->reset_view_state();
          vc::controller_invalidate(c, id);
        }
      }
      // A view too short for the badge to complete must not trap the reader.
      if (gate && editor && !gate->load() && editor->viewport_height > 0.0f &&
          editor->viewport_height <= kShortestReadableView * editor->paint_scale) {
        // At scale 1 a view 18 high opens the gate, while one of height 0 is ignored. The check
        // for a closed gate above stops this repeating every frame.
        notify_read(gate, overlay, true);
      }
    };
  }

 private:
  VantrelEditor m_editor;
  std::shared_ptr<DocumentTextCell> m_text;
  // Shared with the handle and empty until build has run.
  std::shared_ptr<std::optional<dlg::WidgetId>> m_editor_id;
  float m_width;
  // Null when the dialog has no read gate.
  rt::CloseGate m_gate;
};

}  // namespace

DocumentDialogHandle document_dialog_open(const dlg::OverlayHandle& overlay, DocumentDialogSpec spec) {
  DocumentDialogHandle handle;
  handle.overlay = overlay;
  handle.text = std::make_shared<DocumentTextCell>(DocumentTextCell{std::move(spec.text), 0});
  handle.editor_id = std::make_shared<std::optional<dlg::WidgetId>>();
  VantrelEditor editor = std::move(spec.editor);
  // A screen reader names the document by the dialog's title.
  editor.accessible_name = spec.title;
  if (spec.read_gate) {
    // Starts closed; this one flag is shared by the handle, the progress callback, the body and
    // the gated buttons.
    handle.gate = std::make_shared<std::atomic<bool>>(false);
    auto progress = std::make_unique<qim::vantrel_widgets::vantrel_editor::ReadProgress>();
    // Uses the editor's own clock, so later progress is measured on the same time base.
    progress->started_at = editor.now();
    progress->pending_icon = qim::vantrel_icon::icon_catalog_find("arrowdown");
    progress->done_icon = qim::vantrel_icon::icon_catalog_find("smalltick");
    *progress->callback.write() = [gate = handle.gate, overlay](bool read) { notify_read(gate, overlay, read); };
    editor.read_progress = std::move(progress);
    // Only raises the padding: a caller asking for more than 52 keeps it.
    editor.padding_bottom = std::max(editor.padding_bottom, kGatedBottomPadding);
    // Overrides the caller's editor, since the end of a long text must be reachable by scrolling.
    editor.scrollable = 1;
    editor.read_only = 1;
  }

  dlg::DialogContent content;
  // Moved only now, because the accessible name above still needed a copy.
  content.title = std::move(spec.title);
  content.has_title = true;
  for (auto& b : spec.buttons) {
    // Shares the flag instead of copying its value, so the button follows later changes. Without a
    // gate, a gated button keeps the state its caller gave it.
    if (b.gated && handle.gate) b.button.enabled = handle.gate;
    content.buttons.push_back(std::move(b.button));
  }
  content.has_buttons = !content.buttons.empty();
  content.body = std::make_shared<DocumentBody>(std::move(editor), handle.text, handle.editor_id, spec.width,
                                                handle.gate);
  content.message_size = kBodyHeightHint;
  content.padding = rt::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{720, 0};
  handle.id = dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
  return handle;
}

}  // namespace qim_app_shared::md_dialog

/*
 * Mounts a column holding a spinner and a text, then mirrors a shared message cell into those two
 * widgets. The constructor keeps the widget ids and ends with an update, so the cell's current
 * message is in place from the start. Each update runs the tick callback first, then locks the
 * cell and writes only what differs, so an unchanged message causes no repaint.
 */
#include "vantrel_widgets/vantrelProgress/progress_body.h"

#include <utility>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_progress {

using namespace vantrel_controller;

ProgressBody::ProgressBody(VantrelController& c, std::optional<WidgetId> parent, Rect rect,
                           std::shared_ptr<ProgressMessageCell> cell, std::function<void()> tick)
    : m_cell(std::move(cell)), m_tick(std::move(tick)) {
  vantrel_flex::FlexLayout layout;
  layout.spacing = 10;
  layout.main_alignment = vantrel_flex::MainAlignment::Centre;
  layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
  m_column = controller_insert_widget(c, parent, rect, {}, std::make_unique<vantrel_flex::VantrelColumn>(layout));
  const Viewport& vp = controller_viewport(c);
  m_spinner = controller_insert_child(c, m_column, Rect{0, 0, 0, vp.px_to_units_y(28)}, {},
                                      std::make_unique<vantrel_spinner::VantrelSpinner>());
  auto text = std::make_unique<vantrel_text::VantrelText>();
  text->wrap = true;
  text->alignment = 2;
  m_text = controller_insert_child(c, m_column, Rect{0, 0, 0, vp.px_to_units_y(20)}, {}, std::move(text));
  // This already runs the tick once, inside the constructor, so a callback that reaches for the
  // finished body must cope with it not being there yet.
  update(c);
}

void ProgressBody::update(VantrelController& c) {
  if (m_tick) {
    // The callback may reach this body again (close the dialog, replace the
    // callback): it runs moved out and goes back only when nothing took its place.
    auto tick = std::exchange(m_tick, nullptr);
    // Called before the cell is locked: std::mutex is not recursive, and a tick that sets the
    // message needs the lock itself. Its change is then shown by this same update.
    tick();
    if (!m_tick) m_tick = std::move(tick);
  }
  std::lock_guard guard(m_cell->lock);
  const MountedWidget* spinner = controller_entry(c, m_spinner);
  if (spinner && spinner->visible != m_cell->message.busy) controller_set_visible(c, m_spinner, m_cell->message.busy);
  if (auto* text = controller_widget_as<vantrel_text::VantrelText>(c, m_text)) {
    if (text->text != m_cell->message.text) {
      text->text = m_cell->message.text;
      controller_invalidate(c, m_text);
    }
  }
}

}  // namespace qim::vantrel_widgets::vantrel_progress

/*
 * Maps option texts to enums, builds file names from dates, and hands status text from one thread
 * to another. A writer stores the text and raises a changed mark under one mutex, then asks for a
 * frame; a reader takes the mark and copies the text.
 */
#include "calendar_export/export_records.h"

#include <cstdio>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::calendar_export {

ExportLayout export_layout_from_text(const std::string& text) {
  return text == "agenda" ? ExportLayout::Agenda : ExportLayout::Month;
}

EventBoxStyle event_box_style_from_text(const std::string& text) {
  if (text == "colour_outline") return EventBoxStyle::ColourOutline;
  if (text == "greyscale") return EventBoxStyle::Greyscale;
  if (text == "grey_outline") return EventBoxStyle::GreyOutline;
  return EventBoxStyle::Colour;
}

ExportStatusCell::ExportStatusCell(std::string text) : m_text(std::move(text)) {}

void ExportStatusCell::set(const std::string& text) {
  {
    std::lock_guard lock(m_mutex);
    if (m_text == text && m_changed) return;
    m_text = text;
    m_changed = true;
  }
  // Runs after the inner scope has released the mutex, so a reader of the cell never waits on this
  // call.
  core::kd_sockets::runtime_request_frame();
}

std::string ExportStatusCell::text() const {
  std::lock_guard lock(m_mutex);
  return m_text;
}

bool ExportStatusCell::take_changed() {
  std::lock_guard lock(m_mutex);
  // Reading and clearing in one locked step loses no update: a concurrent set counts now or at the
  // next call.
  return std::exchange(m_changed, false);
}

void set_export_status(ExportStatusCell& cell, const std::string& text) { cell.set(text); }

std::string format_iso_date(const Date& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return buffer;
}

std::string export_file_name(const Date& start, const Date& end) {
  return "Tavik-" + format_iso_date(start) + "-" + format_iso_date(end) + ".pdf";
}

}  // namespace qim_app_shared::calendar_export

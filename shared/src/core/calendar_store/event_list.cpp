/*
 * Keeps rows in chunks of 64 slots, and every write to a slot first makes sure that its chunk
 * belongs to this list alone. Reads go through slot(), which maps a position to a chunk and an
 * entry in it. The slot total only grows between whole-list assignments, while the row count
 * follows which slots are filled.
 */
#include "core/calendar_store/event_list.h"

#include <stdexcept>

namespace qim_app_shared::core::calendar_store {

EventList::EventList(std::vector<StoredEvent> rows) { *this = std::move(rows); }

// Positions start again from 0, so those noted before the assignment no longer hold. Other copies
// keep their chunks.
EventList& EventList::operator=(std::vector<StoredEvent> rows) {
  m_chunks.clear();
  m_slots = 0;
  m_size = 0;
  for (StoredEvent& row : rows) push_back(std::move(row));
  return *this;
}

const StoredEvent* EventList::slot(std::size_t position) const {
  if (position >= m_slots) return nullptr;
  // Position 130 is entry 2 of chunk 2.
  const auto& entry = (*m_chunks[position / kChunkSlots])[position % kChunkSlots];
  return entry ? &*entry : nullptr;
}

const StoredEvent& EventList::at(std::size_t position) const {
  if (const StoredEvent* row = slot(position)) return *row;
  throw std::out_of_range("EventList::at");
}

const StoredEvent& EventList::back() const {
  for (std::size_t p = m_slots; p > 0; --p) {
    if (const StoredEvent* row = slot(p - 1)) return *row;
  }
  throw std::out_of_range("EventList::back");
}

std::optional<StoredEvent>& EventList::writable_slot(std::size_t position) {
  auto& chunk = m_chunks[position / kChunkSlots];
  if (chunk.use_count() > 1) chunk = std::make_shared<Chunk>(*chunk);
  return (*chunk)[position % kChunkSlots];
}

std::size_t EventList::push_back(StoredEvent row) {
  // Also true for the first row, so back() below never meets an empty chunk list.
  if (m_slots % kChunkSlots == 0) {
    auto chunk = std::make_shared<Chunk>();
    chunk->reserve(kChunkSlots);
    m_chunks.push_back(std::move(chunk));
  } else if (m_chunks.back().use_count() > 1) {
    m_chunks.back() = std::make_shared<Chunk>(*m_chunks.back());
  }
  m_chunks.back()->emplace_back(std::move(row));
  ++m_size;
  return m_slots++;
}

void EventList::set(std::size_t position, StoredEvent row) {
  if (position >= m_slots) throw std::out_of_range("EventList::set");
  auto& entry = writable_slot(position);
  // Refilling an emptied slot adds a row; replacing one does not.
  if (!entry) ++m_size;
  entry = std::move(row);
}

void EventList::remove(std::size_t position) {
  // Leaving early keeps the count right on a repeated removal and avoids copying a shared chunk
  // for nothing.
  if (!slot(position)) return;
  writable_slot(position).reset();
  --m_size;
}

std::vector<StoredEvent> EventList::rows() const { return std::vector<StoredEvent>(begin(), end()); }

bool EventList::operator==(const EventList& other) const {
  if (m_size != other.m_size) return false;
  auto a = begin(), b = other.begin();
  for (; a != end(); ++a, ++b) {
    if (!(*a == *b)) return false;
  }
  return true;
}

}  // namespace qim_app_shared::core::calendar_store

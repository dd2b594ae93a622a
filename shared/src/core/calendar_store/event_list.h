#pragma once
// The store's events in slots of fixed position, held in chunks shared
// between copies: copying the list copies chunk pointers, writing a slot
// copies its chunk only. A removed row leaves an empty slot so that the
// positions the day tables hold stay valid; iteration skips empty slots.

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "core/calendar_store/stored_event.h"

namespace qim_app_shared::core::calendar_store {

class EventList {
  static constexpr std::size_t kChunkSlots = 64;
  using Chunk = std::vector<std::optional<StoredEvent>>;

 public:
  EventList() = default;
  EventList(std::vector<StoredEvent> rows);  // NOLINT: a list of rows is an event list
  EventList& operator=(std::vector<StoredEvent> rows);

  /// Rows present (empty slots not counted).
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  /// Slots, empty ones included: positions run from 0 to slot_count() - 1.
  std::size_t slot_count() const { return m_slots; }
  /// The row in slot `position`, or nullptr when the slot is empty or past the end.
  const StoredEvent* slot(std::size_t position) const;
  /// The row in slot `position`; throws when there is none.
  const StoredEvent& at(std::size_t position) const;
  const StoredEvent& operator[](std::size_t position) const { return at(position); }
  /// The row in the last filled slot; throws when the list is empty.
  const StoredEvent& back() const;

  /// Adds a row after every slot; returns its position.
  std::size_t push_back(StoredEvent row);
  /// Puts `row` into slot `position` (an existing slot), replacing what was there.
  void set(std::size_t position, StoredEvent row);
  /// Empties slot `position`.
  void remove(std::size_t position);
  /// The rows in slot order, without empty slots.
  std::vector<StoredEvent> rows() const;

  /// Equal rows in equal order; where the empty slots lie does not matter.
  bool operator==(const EventList& other) const;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = StoredEvent;
    using difference_type = std::ptrdiff_t;
    using pointer = const StoredEvent*;
    using reference = const StoredEvent&;

    const_iterator() = default;
    reference operator*() const { return *m_list->slot(m_position); }
    pointer operator->() const { return m_list->slot(m_position); }
    const_iterator& operator++() {
      ++m_position;
      skip_empty();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return m_position == other.m_position; }
    /// The slot this iterator stands on.
    std::size_t position() const { return m_position; }

   private:
    friend class EventList;
    const_iterator(const EventList* list, std::size_t position) : m_list(list), m_position(position) {
      skip_empty();
    }
    void skip_empty() {
      while (m_position < m_list->m_slots && !m_list->slot(m_position)) ++m_position;
    }
    const EventList* m_list = nullptr;
    std::size_t m_position = 0;
  };

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_slots); }

 private:
  std::optional<StoredEvent>& writable_slot(std::size_t position);

  std::vector<std::shared_ptr<Chunk>> m_chunks;
  std::size_t m_slots = 0;
  std::size_t m_size = 0;
};

}  // namespace qim_app_shared::core::calendar_store

#pragma once
// A single-thread cell that counts its borrows: any number of readers or one
// writer. Breaking that rule is a bug in the editor, so it ends the process;
// the cell guards against re-entrant use from callbacks, not against threads.

#include <cstdint>
#include <utility>

#include "base/fatal.h"

namespace qim::vantrel_widgets::vantrel_editor {

template <typename T>
class GuardedCell {
 public:
  class Reader {
   public:
    explicit Reader(const GuardedCell& cell) : m_cell(&cell) {
      if (cell.m_borrows < 0) fatal("editor cell read while it is being written");
      ++cell.m_borrows;
    }
    Reader(Reader&& o) noexcept : m_cell(std::exchange(o.m_cell, nullptr)) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Reader& operator=(Reader&&) = delete;
    ~Reader() {
      if (m_cell) --m_cell->m_borrows;
    }
    const T& operator*() const { return m_cell->m_value; }
    const T* operator->() const { return &m_cell->m_value; }

   private:
    const GuardedCell* m_cell;
  };

  class Writer {
   public:
    explicit Writer(GuardedCell& cell) : m_cell(&cell) {
      if (cell.m_borrows != 0) fatal("editor cell written while it is borrowed");
      cell.m_borrows = -1;
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { m_cell->m_borrows = 0; }
    T& operator*() const { return m_cell->m_value; }
    T* operator->() const { return &m_cell->m_value; }

   private:
    GuardedCell* m_cell;
  };

  Reader read() const { return Reader(*this); }
  Writer write() { return Writer(*this); }
  std::int64_t borrows() const { return m_borrows; }

 private:
  mutable std::int64_t m_borrows = 0;
  T m_value{};
};

}  // namespace qim::vantrel_widgets::vantrel_editor

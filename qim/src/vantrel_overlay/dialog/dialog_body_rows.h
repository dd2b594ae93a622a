#pragma once
// The fixed-height rows a dialog body stacks from its top edge. Borrowing the
// list while it is already borrowed is a broken invariant and ends the process.

#include <utility>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_overlay::dialog {

struct DialogRowList {
  bool on = false;  // off: rows are not tracked and the dialog places nothing
  std::vector<std::pair<runtime::WidgetId, float>> rows;  // id and height, top to bottom
  float spacing = 0.0f;
  /// Height of the rows stacked `spacing` apart.
  float total_height() const;
};

class DialogBodyRows {
 public:
  class Borrow {
   public:
    explicit Borrow(DialogBodyRows& owner);
    ~Borrow() { m_owner.m_borrowed = false; }
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    DialogRowList* operator->() { return &m_owner.m_list; }
    DialogRowList& operator*() { return m_owner.m_list; }

   private:
    DialogBodyRows& m_owner;
  };
  Borrow borrow() { return Borrow(*this); }

 private:
  DialogRowList m_list;
  bool m_borrowed = false;
};

}  // namespace qim::vantrel_overlay::dialog

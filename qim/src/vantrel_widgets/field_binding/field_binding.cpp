/*
 * Implements the guarded text cell and the setters that tie a value to its revision. The text
 * setters end in bound_text_replace, which compares first and then stores and advances the
 * revision only on a difference. The flag setter follows the same pattern without a borrow state.
 */
#include "vantrel_widgets/field_binding/field_binding.h"

#include <limits>
#include <utility>

#include "base/fatal.h"

namespace qim::vantrel_widgets {

BoundTextCell::ReadBorrow::ReadBorrow(const BoundTextCell& c) : cell(c) {
  if (cell.m_writing) fatal("already borrowed");
  ++cell.m_readers;
}

// Runs when the borrow leaves scope, also if the reader callback throws, so the count can't stay
// raised and block later writes.
BoundTextCell::ReadBorrow::~ReadBorrow() { --cell.m_readers; }

std::string BoundTextCell::get() const {
  return read([](std::string_view t) { return std::string(t); });
}

void BoundTextCell::replace(std::string text) {
  // A reader may hold a view into the text, which a replacement could leave dangling, so an open
  // read is fatal here.
  if (m_writing || m_readers > 0) fatal("already borrowed");
  m_writing = true;
  m_text = std::move(text);
  m_writing = false;
}

std::uint64_t next_revision(std::uint64_t revision) {
  // Wrapping to 0 could make a changed field match a revision seen earlier. The price is that
  // changes at the maximum no longer show in the revision.
  return revision == std::numeric_limits<std::uint64_t>::max() ? revision : revision + 1;
}

std::string bound_text_get(const BoundTextCell& text) { return text.get(); }

bool bound_text_replace(BoundTextCell& text, std::uint64_t& revision, std::string value) {
  // The read borrow ends with this call. Replacing from inside the callback would meet its own
  // reader and be fatal.
  if (text.read([&](std::string_view held) { return held == value; })) return false;
  text.replace(std::move(value));
  revision = next_revision(revision);
  return true;
}

void bound_text_set(BoundTextCell& text, std::uint64_t& revision, std::string value) {
  (void)bound_text_replace(text, revision, std::move(value));
}

void set_bound_text(BoundTextCell& text, std::uint64_t& revision, std::string_view value) {
  // The view is copied before the store, so it may even point into the text being replaced.
  bound_text_set(text, revision, std::string(value));
}

bool flag_binding_set(FlagBinding& flag, bool value) {
  if (*flag.value == value) return false;
  *flag.value = value;
  *flag.revision = next_revision(*flag.revision);
  return true;
}

}  // namespace qim::vantrel_widgets

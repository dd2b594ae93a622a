#pragma once
// A form field's value shared between the page that shows it, the field and
// every dialog the field opens. Each store that changes the value advances a
// revision, so a page learns whether the user edited the field since it last
// looked. UI thread only: counts and borrow state are not atomic.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets {

/// A text guarded by a borrow state: any number of readers or one writer; a
/// conflicting borrow is a broken invariant and ends the program.
class BoundTextCell {
 public:
  /// An owned copy of the text under a shared borrow.
  std::string get() const;
  /// Runs `read` with the text under a shared borrow.
  template <typename F>
  decltype(auto) read(F&& read) const {
    ReadBorrow borrow(*this);
    return read(std::string_view(m_text));
  }
  /// Replaces the text under the exclusive borrow.
  void replace(std::string text);

 private:
  struct ReadBorrow {
    explicit ReadBorrow(const BoundTextCell& cell);
    ~ReadBorrow();
    const BoundTextCell& cell;
  };
  std::string m_text;
  mutable std::uint32_t m_readers = 0;
  bool m_writing = false;
};

struct FieldBinding {
  std::shared_ptr<BoundTextCell> text = std::make_shared<BoundTextCell>();
  std::shared_ptr<std::uint64_t> revision = std::make_shared<std::uint64_t>(0);
};

struct FlagBinding {
  std::shared_ptr<bool> value = std::make_shared<bool>(false);
  std::shared_ptr<std::uint64_t> revision = std::make_shared<std::uint64_t>(0);
};

/// The revision after one change: +1, staying at the maximum instead of wrapping.
std::uint64_t next_revision(std::uint64_t revision);

std::string bound_text_get(const BoundTextCell& text);
/// Stores `value` when it differs byte for byte and then advances `revision`.
void bound_text_set(BoundTextCell& text, std::uint64_t& revision, std::string value);
void set_bound_text(BoundTextCell& text, std::uint64_t& revision, std::string_view value);
/// As bound_text_set; true when the stored text changed.
bool bound_text_replace(BoundTextCell& text, std::uint64_t& revision, std::string value);

/// Sets the flag when it differs and then advances `revision`; true when it changed.
bool flag_binding_set(FlagBinding& flag, bool value);

}  // namespace qim::vantrel_widgets

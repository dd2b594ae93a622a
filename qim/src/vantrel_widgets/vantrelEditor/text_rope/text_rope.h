#pragma once
// The editor's text buffer: a B-tree of UTF-8 leaves, each node counting its
// bytes, characters and line feeds, so every position conversion and edit is
// logarithmic in the text length. A leaf never splits a character.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_editor {

struct RopeNode;

class TextRope {
 public:
  TextRope();
  explicit TextRope(std::string_view text);
  ~TextRope();
  TextRope(TextRope&&) noexcept;
  TextRope& operator=(TextRope&&) noexcept;
  TextRope(const TextRope&) = delete;
  TextRope& operator=(const TextRope&) = delete;

  std::size_t byte_len() const;
  std::size_t char_count() const;
  /// Number of "\n" in the text; the text has one more line than this.
  std::size_t line_break_count() const;

  /// Characters before `byte` (clamped to the length; a byte inside a character counts that character as after).
  std::size_t byte_to_char(std::size_t byte) const;
  /// Byte offset of character `index` (clamped to the character count).
  std::size_t char_to_byte(std::size_t index) const;
  /// Line holding `byte`: the number of "\n" before it (clamped to the length).
  std::size_t byte_to_line(std::size_t byte) const;
  /// First byte of `line` (clamped: past the last line gives the byte length).
  std::size_t line_to_byte(std::size_t line) const;

  /// Inserts `text` before character `index`; the index must not pass the character count.
  void insert(std::size_t index, std::string_view text);
  /// Removes characters [start, end); false (and no change) when the range is outside the text.
  bool remove(std::size_t start, std::size_t end);

  /// Bytes [start, end), clamped to the text.
  std::string slice(std::size_t start, std::size_t end) const;
  std::string to_string() const;
  /// Calls `visit` with each stored chunk of bytes [start, end), in order.
  void for_each_chunk(std::size_t start, std::size_t end,
                      const std::function<void(std::string_view)>& visit) const;

 private:
  std::unique_ptr<RopeNode> m_root;
};

}  // namespace qim::vantrel_widgets::vantrel_editor

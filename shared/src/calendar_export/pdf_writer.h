#pragma once
// A small PDF 1.7 writer: indirect objects in a plain layout (one dictionary
// entry per line), streams, a cross-reference table and a trailer naming only
// /Size and /Root. Also the self-contained object groups (fragments) a page
// drawing is converted into, and their renumbering into a document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qim_app_shared::calendar_export {

/// One object of a fragment. References inside `entries` are written with
/// `fragment_ref`; a stream's data is written as it is.
struct PdfObject {
  /// Dictionary entries (key with its slash, value), or a single bare value
  /// when `bare` is set.
  std::vector<std::pair<std::string, std::string>> entries;
  std::optional<std::string> stream;
  std::string bare;
  bool is_bare = false;
};

/// A reference to object `index` of the same fragment.
std::string fragment_ref(std::size_t index);

struct PdfFragment {
  std::vector<PdfObject> objects;
  std::size_t form = 0;  // index of the page drawing's form XObject
};

/// Deflates `data` (zlib).
std::string pdf_deflate(std::string_view data);

class PdfWriter {
 public:
  PdfWriter();
  /// Makes room for a document of about `bytes`, so it is not copied as it grows.
  void reserve(std::size_t bytes) { m_out.reserve(bytes); }
  /// Writes object `number`: its dictionary (or bare value) and stream.
  void write(std::uint32_t number, const PdfObject& object);
  /// Renumbers `fragment` from `counter` (each object number the first time
  /// it is met), writes its objects and returns the form XObject's number.
  std::uint32_t write_fragment(const PdfFragment& fragment, std::uint32_t& counter);
  /// Cross-reference table and trailer; the finished bytes.
  std::string finish(std::uint32_t root);

 private:
  /// Writes the object, its dictionary values (or bare value) passed through `resolve`.
  template <class Resolve>
  void write_object(std::uint32_t number, const PdfObject& object, Resolve&& resolve);
  std::string m_out;
  std::vector<std::pair<std::uint32_t, std::size_t>> m_offsets;
};

}  // namespace qim_app_shared::calendar_export

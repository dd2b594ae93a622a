#include "calendar_export/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include <zlib.h>

namespace qim_app_shared::calendar_export {

namespace {

constexpr char kRefOpen = '\x01';
constexpr char kRefClose = '\x02';

// Appends `text` to `out` with its fragment references replaced through `number_of`.
template <class F>
void append_resolved(std::string& out, std::string_view text, F&& number_of) {
  std::size_t from = 0;
  for (std::size_t open = text.find(kRefOpen); open != std::string_view::npos; open = text.find(kRefOpen, from)) {
    out.append(text, from, open - from);
    const std::size_t close = text.find(kRefClose, open);
    std::size_t index = 0;
    std::from_chars(text.data() + open + 1, text.data() + close, index);
    out += std::to_string(number_of(index));
    out += " 0 R";
    from = close + 1;
  }
  out.append(text, from);
}

template <class F>
void each_ref(std::string_view text, F&& visit) {
  for (std::size_t i = text.find(kRefOpen); i != std::string_view::npos; i = text.find(kRefOpen, i + 1)) {
    std::size_t index = 0;
    std::from_chars(text.data() + i + 1, text.data() + text.find(kRefClose, i), index);
    visit(index);
  }
}

}  // namespace

std::string fragment_ref(std::size_t index) { return kRefOpen + std::to_string(index) + kRefClose; }

namespace {

/// One deflate state per thread, reset between streams: a page writes a
/// stream for each distinct glyph, and setting up zlib's windows afresh for
/// each (a quarter megabyte, newly mapped) cost more than compressing them.
/// A reset stream with the same settings writes the same bytes as a new one.
class Deflater {
 public:
  Deflater() {
    // compress2's settings; pages are large and many: speed over a few per cent of size.
    m_ready = deflateInit(&m_stream, Z_BEST_SPEED) == Z_OK;
  }
  ~Deflater() {
    if (m_ready) deflateEnd(&m_stream);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string deflate_all(std::string_view data) {
    std::string out(compressBound(uLong(data.size())), '\0');
    if (!m_ready || deflateReset(&m_stream) != Z_OK) return compressed_afresh(data, std::move(out));
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    m_stream.avail_in = uInt(data.size());
    m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
    m_stream.avail_out = uInt(out.size());
    if (::deflate(&m_stream, Z_FINISH) != Z_STREAM_END) return compressed_afresh(data, std::move(out));
    out.resize(m_stream.total_out);
    return out;
  }

 private:
  static std::string compressed_afresh(std::string_view data, std::string out) {
    uLongf size = uLongf(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), Z_BEST_SPEED);
    out.resize(size);
    return out;
  }

  z_stream m_stream{};
  bool m_ready = false;
};

}  // namespace

std::string pdf_deflate(std::string_view data) {
  thread_local Deflater deflater;
  return deflater.deflate_all(data);
}

PdfWriter::PdfWriter() {
  m_out.reserve(8 * 1024);
  m_out += "%PDF-1.7\n%\x80\x80\x80\x80\n\n";
}

template <class Resolve>
void PdfWriter::write_object(std::uint32_t number, const PdfObject& object, Resolve&& resolve) {
  m_offsets.emplace_back(number, m_out.size());
  m_out += std::to_string(number);
  m_out += " 0 obj\n";
  const std::string* stream = object.stream ? &*object.stream : nullptr;
  if (object.is_bare) {
    resolve(m_out, object.bare);
    m_out += '\n';
  } else {
    m_out += "<<\n";
    for (const auto& [key, value] : object.entries) {
      m_out += "  ";
      m_out += key;
      m_out += ' ';
      resolve(m_out, value);
      m_out += '\n';
    }
    if (stream) {
      m_out += "  /Length ";
      m_out += std::to_string(stream->size());
      m_out += '\n';
    }
    m_out += ">>\n";
  }
  if (stream) {
    m_out += "stream\n";
    m_out += *stream;
    m_out += "\nendstream\n";
  }
  m_out += "endobj\n\n";
}

void PdfWriter::write(std::uint32_t number, const PdfObject& object) {
  write_object(number, object, [](std::string& out, const std::string& text) { out += text; });
}

std::uint32_t PdfWriter::write_fragment(const PdfFragment& fragment, std::uint32_t& counter) {
  // Each index's number, 0 until it is met (numbers start past the catalog and page tree).
  std::vector<std::uint32_t> numbers(fragment.objects.size(), 0);
  auto meet = [&](std::size_t index) {
    if (index >= numbers.size()) numbers.resize(index + 1, 0);
    if (numbers[index] == 0) numbers[index] = counter++;
  };
  for (std::size_t i = 0; i < fragment.objects.size(); ++i) {
    meet(i);
    const PdfObject& o = fragment.objects[i];
    if (o.is_bare) each_ref(o.bare, meet);
    for (const auto& entry : o.entries) each_ref(entry.second, meet);
  }
  // The dictionaries are renumbered as they are written; the streams are written as they are.
  auto resolve = [&](std::string& out, const std::string& text) {
    append_resolved(out, text, [&](std::size_t index) { return numbers.at(index); });
  };
  for (std::size_t i = 0; i < fragment.objects.size(); ++i) write_object(numbers[i], fragment.objects[i], resolve);
  return numbers.at(fragment.form);
}

std::string PdfWriter::finish(std::uint32_t root) {
  std::sort(m_offsets.begin(), m_offsets.end());
  const std::uint32_t size = m_offsets.empty() ? 1 : m_offsets.back().first + 1;
  const std::size_t xref = m_out.size();
  m_out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  std::size_t k = 0;
  char line[24];
  for (std::uint32_t n = 1; n < size; ++n) {
    if (k < m_offsets.size() && m_offsets[k].first == n) {
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", m_offsets[k].second);
      ++k;
    } else {
      std::snprintf(line, sizeof line, "0000000000 65535 f \n");
    }
    m_out += line;
  }
  m_out += "trailer\n<<\n  /Size " + std::to_string(size) + "\n  /Root " + std::to_string(root) +
           " 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return std::move(m_out);
}

}  // namespace qim_app_shared::calendar_export

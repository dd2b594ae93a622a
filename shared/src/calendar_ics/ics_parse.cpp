#include "calendar_ics/ics_parse.h"

#include <algorithm>
#include <cstring>

namespace qim_app_shared::calendar_ics {
namespace {

struct Cursor {
  const char* at;
  const char* end;
  const char* line_end = nullptr;  // past the '\n' of the line `at` is in
  std::stop_token stop;
};

// libical's line source: the next piece of the current line, the '\n'
// included, at most `size - 1` bytes, NUL-terminated; null at the end.
char* next_piece(char* out, std::size_t size, void* data) {
  auto* c = static_cast<Cursor*>(data);
  if (c->at == c->end || size < 2) return nullptr;
  if (!c->line_end || c->line_end <= c->at) {
    if (c->stop.stop_requested()) return nullptr;
    const void* newline = std::memchr(c->at, '\n', static_cast<std::size_t>(c->end - c->at));
    c->line_end = newline ? static_cast<const char*>(newline) + 1 : c->end;
  }
  const std::size_t n = std::min(size - 1, static_cast<std::size_t>(c->line_end - c->at));
  std::memcpy(out, c->at, n);
  out[n] = '\0';
  c->at += n;
  return out;
}

}  // namespace

icalcomponent* parse_calendar_text(std::string_view text, std::stop_token stop) {
  text = text.substr(0, text.find('\0'));
  icalparser* parser = icalparser_new();
  if (!parser) return nullptr;
  Cursor cursor{text.data(), text.data() + text.size(), nullptr, std::move(stop)};
  icalparser_set_gen_data(parser, &cursor);
  icalcomponent* root = icalparser_parse(parser, next_piece);
  icalparser_free(parser);
  return root;
}

}  // namespace qim_app_shared::calendar_ics

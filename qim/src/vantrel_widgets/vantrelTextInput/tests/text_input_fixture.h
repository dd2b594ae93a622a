#pragma once
// A text input with a fixed clock and a record of every on_change call.

#include <string>
#include <vector>

#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {

// Man, ZWJ, woman, ZWJ, girl: one cluster of 18 bytes; a flag of 8 bytes.
inline const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
inline const std::string kFlag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";

struct RecordingInput {
  VantrelTextInput input;
  std::vector<std::string> changes;

  explicit RecordingInput(std::string text = {}, VantrelTextInput base = VantrelTextInput()) : input(std::move(base)) {
    input.clock = [] { return Instant{}; };
    input.text = std::move(text);
    input.caret = input.text.size();
    input.on_change = [this](const std::string& t) { changes.push_back(t); };
  }
  RecordingInput(const RecordingInput&) = delete;

  void select(std::uint64_t anchor, std::uint64_t caret) {
    input.selection_anchor = anchor;
    input.caret = caret;
  }
};

}  // namespace qim::vantrel_widgets::vantrel_text_input

#pragma once
// RObj: the one envelope in which the client and the maker's services talk.
// An operation name and fixed positional slots of texts, lists of texts,
// tables of texts and nested envelopes; each operation decides what a slot
// means. Requests and replies, WebSocket frames and stored replies all use it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::kd_sockets {

class JsonReader;

using TextRow = std::vector<std::string>;
using TextTable = std::vector<TextRow>;

struct RObj {
  std::string req;                     // "req": the operation
  std::string p1;                      // "p1"
  std::string p2;                      // "p2"
  std::vector<std::string> p3;         // "p3"
  TextTable p4;                        // "p4"
  std::vector<TextTable> p5;           // "p5"
  std::vector<RObj> p6;                // "p6"
  std::optional<std::string> token;    // "Token"
  std::optional<std::string> user_id;  // "UserId"
  std::optional<std::string> email;    // "Email"

  /// Appends the envelope's compact JSON: the seven members "req" to "p6"
  /// always, then "Token", "UserId", "Email" only when present. Never null.
  void write_json(std::string& out) const;
  /// Field-by-field equality; an absent optional differs from a present empty one.
  bool equals(const RObj& other) const;
  bool operator==(const RObj& other) const { return equals(other); }
};

/// The envelope's JSON bytes, or "failed to encode RObj to JSON".
qim::Result<std::string> robj_encode(const RObj& envelope);

/// Reads one envelope (object or ten-element array form) from a reply body;
/// only JSON white space may follow. Fails with "failed to decode RObj from
/// JSON", the reader's description as the cause.
qim::Result<RObj> robj_decode(std::string_view bytes);

/// Reads one envelope at the reader's position, for records that embed one.
/// The error's cause describes the problem; its message is "invalid RObj".
qim::Result<RObj> robj_read(JsonReader& reader);

}  // namespace qim_app_shared::core::kd_sockets

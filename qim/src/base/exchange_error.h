#pragma once
// A failed HTTP exchange, and whether the peer's answer (a final status line
// and its headers) had arrived before it failed. Without an answer the
// server may or may not have acted on the request; with one it certainly
// did. Only callers whose own rules allow a second attempt may send again,
// and only when no answer arrived.

#include <utility>

#include "base/error.h"

namespace qim {

enum class AnswerArrived { No, Yes };

struct ExchangeError : Error {
  AnswerArrived answer = AnswerArrived::No;

  ExchangeError() = default;
  ExchangeError(Error error, AnswerArrived answer_) : Error(std::move(error)), answer(answer_) {}
};

template <class T>
using ExchangeResult = tl::expected<T, ExchangeError>;

}  // namespace qim

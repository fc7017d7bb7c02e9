/*
 * Wraps a row source so that one row is always read ahead of the caller; an error while reading
 * ahead is stored and rethrown by the next fetch.
 */
#include <utility>

#include "ado/Session.h"

namespace ado::detail {

void LookaheadRows::readAhead() {
  next_.clear();
  try {
    hasNext_ = source_->fetch(next_);
  } catch (...) {
    hasNext_ = false;
    failure_ = std::current_exception();
  }
}

bool LookaheadRows::fetch(std::vector<Value>& row) {
  if (!started_) {
    started_ = true;
    readAhead();
  }
  if (failure_) {
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  if (!hasNext_) {
    return false;
  }
  row = std::move(next_);
  readAhead();
  return true;
}

}  // namespace ado::detail

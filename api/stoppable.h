// Library calls that a stop request may end: the stop cell of a call given a
// std::stop_token, and the check that ends a stopped call.
#pragma once

#include <stop_token>

#include "core/stop.h"

namespace floseq {

// Throws stopped_error when the stop cell of the calling thread (runStop)
// has stopped the run just made.
void throwIfStopped();

// The stop cell of a call given STOP: it asks STOP, which must outlive it.
class StopTokenCell {
 public:
  explicit StopTokenCell(const std::stop_token& stop) noexcept;
  StopCell& cell() noexcept { return cell_; }

 private:
  // STOPPL over the std::stop_token at CONTEXT: one atomic load.
  static Int poll(void* context);
  StopCell cell_;
};

}  // namespace floseq

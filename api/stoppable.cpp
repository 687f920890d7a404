/*
 * Lets a stop token end a library call: each overload here puts a cell that polls the token in
 * scope, then runs the overload without a token, which throws stopped_error if the run was
 * stopped.
 */
#include "api/stoppable.h"

#include "floseq/floseq.h"

namespace floseq {

void throwIfStopped() {
  if (runStop != nullptr && runStop->stopped) throw stopped_error();
}

StopTokenCell::StopTokenCell(const std::stop_token& stop) noexcept {
  cell_.poll = &StopTokenCell::poll;
  // The context pointer is not const, hence the cast; poll only reads the token through it.
  cell_.context = const_cast<std::stop_token*>(&stop);
}

Int StopTokenCell::poll(void* context) {
  return static_cast<const std::stop_token*>(context)->stop_requested() ? 1 : 0;
}

Result sequence(const std::vector<Stream>& streams, const Options& options,
                std::stop_token stop) {
  StopTokenCell token(stop);
  const StopScope scope(token.cell());
  if (stopRequested()) throw stopped_error();
  return sequence(streams, options);
}

Result sequence_file(const std::string& path, std::stop_token stop) {
  StopTokenCell token(stop);
  const StopScope scope(token.cell());
  if (stopRequested()) throw stopped_error();
  return sequence_file(path);
}

Result sequence_file(const std::string& path, const Options& options, std::stop_token stop) {
  StopTokenCell token(stop);
  // Declared after token, so that the scope ends before the cell it refers to is destroyed.
  const StopScope scope(token.cell());
  if (stopRequested()) throw stopped_error();
  return sequence_file(path, options);
}

}  // namespace floseq

/*
 * Gathers written output in a growing memory buffer and serves prepared text back as a readable
 * temporary file.
 */
#include "support/capture.h"

#include <cstdlib>

#include "core/text.h"
#include "support/network.h"

namespace floseq::testing {

Capture::Capture() : file_(open_memstream(&buf_, &size_)) {}

Capture::Capture(Int channel) : Capture() {
  channel_ = channel;
  attachChannel(channel_, file_);
}

Capture::~Capture() {
  if (channel_ >= 0) attachChannel(channel_, nullptr);
  // Closing comes before the free because fclose may still flush into buf_, which open_memstream
  // leaves to its caller to release.
  if (file_ != nullptr) std::fclose(file_);
  std::free(buf_);
}

std::string Capture::text() {
  std::fflush(file_);
  return std::string(buf_, size_);
}

std::vector<std::string> Capture::lines() { return splitLines(text()); }

std::FILE* inputFile(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

}  // namespace floseq::testing

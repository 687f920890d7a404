/*
 * Keeps stdio output in memory and swaps a channel's file for the length of a scope. The stream's
 * buffer belongs to MemoryFile, which frees it in take() or the destructor.
 */
#include "api/capture.h"

#include <cstdlib>
#include <new>

#include "core/text.h"

namespace floseq {

MemoryFile::MemoryFile() {
  file_ = ::open_memstream(&buf_, &size_);
  if (file_ == nullptr) throw std::bad_alloc();
}

MemoryFile::~MemoryFile() {
  if (file_ != nullptr) std::fclose(file_);
  std::free(buf_);
}

std::string MemoryFile::take() {
  if (file_ != nullptr) {
    // Closing brings buf_ and size_ up to date, so it must precede the copy.
    std::fclose(file_);
    file_ = nullptr;
  }
  std::string text = buf_ != nullptr ? std::string(buf_, size_) : std::string();
  std::free(buf_);
  buf_ = nullptr;
  size_ = 0;
  return text;
}

ChannelScope::ChannelScope(Int channel, std::FILE* file)
    : channel_(channel), before_(channelFile(channel)) {
  attachChannel(channel, file);
}

ChannelScope::~ChannelScope() { attachChannel(channel_, before_); }

}  // namespace floseq

// The channels of one library call: the report and the diagnostics go into
// memory, standard error is dropped, and the calling thread's channels are
// given back as they were when the call ends.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace floseq {

// Text written to a FILE* kept in memory (open_memstream).
class MemoryFile {
 public:
  MemoryFile();  // throws std::bad_alloc when no memory stream can be made
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* file() const { return file_; }
  // Closes the stream and returns everything written to it.
  std::string take();

 private:
  std::FILE* file_ = nullptr;
  char* buf_ = nullptr;
  std::size_t size_ = 0;
};

// Attaches FILE to CHANNEL of the calling thread for the lifetime of the
// object, then attaches again what was there before.
class ChannelScope {
 public:
  ChannelScope(Int channel, std::FILE* file);
  ~ChannelScope();
  ChannelScope(const ChannelScope&) = delete;
  ChannelScope& operator=(const ChannelScope&) = delete;

 private:
  Int channel_;
  std::FILE* before_;
};

}  // namespace floseq

// Output capture for the tests: a memory file that collects what is written
// to it, optionally attached to one of the engine's numbered channels.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/types.h"

namespace floseq::testing {

class Capture {
 public:
  Capture();
  // Attaches the memory file to CHANNEL for the life of the capture (the
  // channel is detached again at the end).
  explicit Capture(Int channel);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::FILE* file() const { return file_; }
  // Everything written so far.
  std::string text();
  // The same as lines without their line feeds.
  std::vector<std::string> lines();

 private:
  char* buf_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
  Int channel_ = -1;
};

// Runs BODY with CHANNEL attached to a capture; returns what it wrote there.
template <class Body>
std::string captureChannel(Int channel, const Body& body) {
  Capture cap(channel);
  body();
  return cap.text();
}

// A temporary file holding TEXT, open for reading from its start.
std::FILE* inputFile(const std::string& text);

}  // namespace floseq::testing

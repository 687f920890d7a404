// Output channels and fixed-layout text lines.
//
// The driver opens its files and attaches each to a small channel number; the
// engine is handed only the number (IDGCHN) and writes its traces through it.
// Channel 0 is standard error and channel 6 standard output from the start.
// Writing to a channel that has no file attached does nothing. The channel
// table belongs to the calling thread: every thread starts with its own, with
// only channels 0 and 6 attached.
//
// Line builds one output line in a fixed buffer without allocating, so the
// tear selection can write its traces from inside the engine.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "core/types.h"

namespace floseq {

// Attaches FILE to CHANNEL (nullptr detaches it). Channels 0..1023 exist.
void attachChannel(Int channel, std::FILE* file);
// The file attached to CHANNEL, or nullptr.
std::FILE* channelFile(Int channel);
// Writes TEXT and a line feed to CHANNEL.
void writeLine(Int channel, std::string_view text);

// Writes V right-aligned in exactly WIDTH characters at DST, or WIDTH
// asterisks when it does not fit.
void putInt(char* dst, Int v, int width);

// A diagnostic name word: four characters followed by four blanks.
Int packNameWord(const char* four);
// Copies the 8 characters of a diagnostic name to DST: the first four
// characters of each of the two words ENTRY[0] and ENTRY[1].
void putDiagName(char* dst, const Int* entry);

// Writes a labelled array dump to CHANNEL: an empty line, then LABEL (5
// characters) followed by the first ten of the N values V(1..N), each
// right-aligned in 7 columns (7 asterisks when too wide); further values on
// lines beginning with 5 blanks, ten to a line. N = 0 gives the label alone.
void dumpArray(const Int& CHANNEL, std::string_view LABEL, const Int* V, const Int& N);

class Line {
 public:
  static constexpr std::size_t kCapacity = 512;

  Line& text(std::string_view s);
  Line& blanks(int count);
  Line& num(Int v, int width);     // right-aligned, asterisks when too wide
  Line& diagName(const Int* entry);  // the 8 characters of a diagnostic name
  std::string_view view() const { return std::string_view(buf_, len_); }
  void writeTo(Int channel) const { writeLine(channel, view()); }

 private:
  char buf_[kCapacity];
  std::size_t len_ = 0;
};

}  // namespace floseq

/*
 * Builds fixed-width text lines and sends them to numbered output channels. A Line gathers text,
 * blanks, numbers and names in a bounded buffer, and writeLine looks the channel up in the calling
 * thread's table and drops the text when no file stands there. Files are borrowed: nothing here
 * opens or closes them.
 */
#include "core/text.h"

#include <charconv>
#include <cstring>

namespace floseq {

namespace {

constexpr Int kChannels = 1024;

struct ChannelTable {
  std::FILE* file[kChannels] = {};
  ChannelTable() {
    file[0] = stderr;
    file[6] = stdout;
  }
};

// Each thread has its own channels, so that runs in several threads at once
// (the library routes) never write into each other's files.
ChannelTable& channels() {
  // Built on a thread's first use, so a file attached in one thread is unknown to the others,
  // which start with channels 0 and 6 only.
  thread_local ChannelTable table;
  return table;
}

}  // namespace

void attachChannel(Int channel, std::FILE* file) {
  if (channel >= 0 && channel < kChannels) channels().file[channel] = file;
}

std::FILE* channelFile(Int channel) {
  if (channel < 0 || channel >= kChannels) return nullptr;
  return channels().file[channel];
}

void writeLine(Int channel, std::string_view text) {
  std::FILE* f = channelFile(channel);
  if (f == nullptr) return;
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
  std::fputc('\n', f);
}

// Right-aligns v in exactly width characters with no terminating zero: at width 7, -42 gets four
// blanks before it, while 12345678 needs eight places and becomes seven asterisks.
void putInt(char* dst, Int v, int width) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  const int len = ec == std::errc() ? static_cast<int>(end - digits) : width + 1;
  if (len > width) {
    std::memset(dst, '*', static_cast<std::size_t>(width));
    return;
  }
  std::memset(dst, ' ', static_cast<std::size_t>(width - len));
  std::memcpy(dst + (width - len), digits, static_cast<std::size_t>(len));
}

Int packNameWord(const char* four) {
  char bytes[8];
  // Copying bytes keeps the characters in memory order on any byte order, which putDiagName relies
  // on when it takes the first four bytes of each word.
  std::memcpy(bytes, four, 4);
  std::memset(bytes + 4, ' ', 4);
  Int word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void putDiagName(char* dst, const Int* entry) {
  std::memcpy(dst, &entry[0], 4);
  std::memcpy(dst + 4, &entry[1], 4);
}

Line& Line::text(std::string_view s) {
  // Text that overruns the buffer is cut, whereas num and diagName leave out a field that does not
  // fit whole.
  const std::size_t n = s.size() < kCapacity - len_ ? s.size() : kCapacity - len_;
  std::memcpy(buf_ + len_, s.data(), n);
  len_ += n;
  return *this;
}

Line& Line::blanks(int count) {
  while (count-- > 0 && len_ < kCapacity) buf_[len_++] = ' ';
  return *this;
}

Line& Line::num(Int v, int width) {
  if (width <= 0 || len_ + static_cast<std::size_t>(width) > kCapacity) return *this;
  putInt(buf_ + len_, v, width);
  len_ += static_cast<std::size_t>(width);
  return *this;
}

Line& Line::diagName(const Int* entry) {
  if (len_ + 8 > kCapacity) return *this;
  putDiagName(buf_ + len_, entry);
  len_ += 8;
  return *this;
}

void dumpArray(const Int& CHANNEL, std::string_view LABEL, const Int* V, const Int& N) {
  View1<const Int> A(V);
  writeLine(CHANNEL, "");
  Line line;
  line.text(LABEL);
  for (Int i = 1; i <= N; ++i) {
    // Ten values go on a line, so i = 11 starts the second; with N = 0 the label is still written.
    if (i > 1 && (i - 1) % 10 == 0) {
      line.writeTo(CHANNEL);
      line = Line();
      line.blanks(5);
    }
    line.num(A[i], 7);
  }
  line.writeTo(CHANNEL);
}

}  // namespace floseq

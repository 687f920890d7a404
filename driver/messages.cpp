/*
 * Sends each error message to the diagnostics channel, to standard error and to an in-memory log,
 * as far as the run state provides them. reportError leaves the second to reportOnStandardError,
 * which picks plain channel output or, on a terminal, writeShown with its escapes. writeShown asks
 * shownUtf8Length which bytes beyond ASCII may pass unchanged. The lineShown flag is shared with
 * the status line thread, so it is handled under the lock on the stream.
 */
#include "driver/messages.h"

#include <unistd.h>

#include <string>

#include "core/progress.h"
#include "core/text.h"

namespace floseq {

void reportError(const RunState& st, std::initializer_list<std::string_view> lines) {
  if (st.diagChannel != 0) {
    writeLine(st.diagChannel, "");
    for (std::string_view l : lines) writeLine(st.diagChannel, l);
  }
  reportOnStandardError(st, lines);
  if (st.messageLog != nullptr) {
    std::string joined;
    bool first = true;
    for (std::string_view l : lines) {
      if (!first) joined += '\n';
      joined += l;
      first = false;
    }
    st.messageLog->push_back(std::move(joined));
  }
}

void reportOnStandardError(const RunState& st, std::initializer_list<std::string_view> lines) {
  std::FILE* err = channelFile(0);
  if (st.errorsOnTerminal && err != nullptr) {
    // One message at a time, and the status line of a long run out of its way.
    ::flockfile(err);
    // The exchange tests and clears the flag in one step. The cleared flag makes the status line
    // thread draw its text again after the message, even when that text has not changed.
    if (runProgress != nullptr && runProgress->lineShown.exchange(false)) {
      std::fputs("\r\033[K", err);
    }
    std::fputc('\n', err);
    for (std::string_view l : lines) writeShown(err, l, true);
    ::funlockfile(err);
    return;
  }
  writeLine(0, "");
  for (std::string_view l : lines) writeLine(0, l);
}

bool isTerminal(std::FILE* f) {
  if (f == nullptr) return false;
  const int fd = ::fileno(f);
  return fd >= 0 && ::isatty(fd) == 1;
}

std::size_t shownUtf8Length(std::string_view t, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  char32_t cp = 0, least = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Tested before the following bytes are read, so a character cut off at the end of the text
  // gives 0 and nothing past the view is touched.
  if (i + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The least value refuses overlong forms: E0 80 80 decodes to 0, below 0x800. The 0xA0 bound
  // refuses C2 80 to C2 9F, control characters that a terminal may obey.
  if (cp < least || cp < 0xA0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
      cp == 0xFFFE || cp == 0xFFFF) {
    return 0;
  }
  return n;
}

void writeShown(std::FILE* f, std::string_view text, bool terminal) {
  if (!terminal) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      std::fputc(c, f);
      ++i;
    } else if (const std::size_t n = shownUtf8Length(text, i); n > 0) {
      std::fwrite(text.data() + i, 1, n, f);
      i += n;
    } else {
      std::fprintf(f, "\\x%02X", static_cast<unsigned>(c));
      // Moves on by one byte only, so what follows a bad lead byte is judged afresh: E2 41 comes
      // out as \xE2A.
      ++i;
    }
  }
  std::fputc('\n', f);
}

}  // namespace floseq

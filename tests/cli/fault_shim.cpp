// A fault to inject into one run of floseq, loaded with LD_PRELOAD by the
// case runner (mode "fault=..."). FLOSEQ_FAULT names the fault and the file
// it hits; a file is hit when the base name of the path its descriptor is
// open on contains NAME (so the new file written beside NAME is hit too):
//
//   ftruncate NAME       emptying the file fails with EIO
//   fclose NAME          closing the file fails with EIO (after it is closed)
//   nonewfile NAME       no file can be made beside NAME (mkostemp fails with
//                        EACCES, as in a directory that is not writable)
//   swap NAME TARGET     the first time NAME is opened for writing, NAME is
//                        first replaced by a symbolic link to TARGET (another
//                        program winning a race between a check and the open)
//   signal NAME SIG N    once N bytes have been handed to stdio for the file,
//                        the process sends itself signal number SIG
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Fault {
  char action[32] = "";
  char name[PATH_MAX] = "";
  char target[PATH_MAX] = "";
  int sig = 0;
  long long bytes = 0;
  long long written = 0;
  bool swapped = false;
};

Fault& fault() {
  static Fault f = [] {
    Fault g;
    if (const char* what = std::getenv("FLOSEQ_FAULT")) {
      char a[32] = "", n[PATH_MAX] = "", t[PATH_MAX] = "";
      const int k = std::sscanf(what, "%31s %4095s %4095s %lld", a, n, t, &g.bytes);
      if (k >= 2) {
        std::strcpy(g.action, a);
        std::strcpy(g.name, n);
        std::strcpy(g.target, t);
        if (std::strcmp(a, "signal") == 0) g.sig = std::atoi(t);
      }
    }
    return g;
  }();
  return f;
}

bool is(const char* action) { return std::strcmp(fault().action, action) == 0; }

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// Whether descriptor FD is open on a file that the fault hits.
bool hits(int fd) {
  if (fd < 0 || fault().name[0] == '\0') return false;
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strstr(baseName(path), fault().name) != nullptr;
}

template <class F>
F real(const char* symbol) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

void beforeOpen(const char* path, bool writing) {
  if (!writing || !is("swap") || fault().swapped || path == nullptr) return;
  if (std::strcmp(baseName(path), fault().name) != 0) return;
  fault().swapped = true;
  ::unlink(path);
  if (::symlink(fault().target, path) != 0) std::abort();
}

bool writingMode(const char* mode) {
  return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr;
}
bool writingFlags(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

void countBytes(std::FILE* f, std::size_t n) {
  if (!is("signal") || n == 0 || !hits(::fileno(f))) return;
  fault().written += static_cast<long long>(n);
  if (fault().written >= fault().bytes) ::raise(fault().sig);
}

}  // namespace

extern "C" {

int ftruncate(int fd, off_t length) {
  if (is("ftruncate") && hits(fd)) {
    errno = EIO;
    return -1;
  }
  return real<int (*)(int, off_t)>("ftruncate")(fd, length);
}

int mkostemp(char* pattern, int flags) {
  if (is("nonewfile") && std::strstr(baseName(pattern), fault().name) != nullptr) {
    errno = EACCES;
    return -1;
  }
  return real<int (*)(char*, int)>("mkostemp")(pattern, flags);
}

int fclose(std::FILE* f) {
  const bool fail = is("fclose") && hits(::fileno(f));
  const int r = real<int (*)(std::FILE*)>("fclose")(f);
  if (fail) {
    errno = EIO;
    return EOF;
  }
  return r;
}

int close(int fd) {
  const bool fail = is("fclose") && hits(fd);
  const int r = real<int (*)(int)>("close")(fd);
  if (fail) {
    errno = EIO;
    return -1;
  }
  return r;
}

std::FILE* fopen(const char* path, const char* mode) {
  beforeOpen(path, writingMode(mode));
  return real<std::FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}

std::FILE* fopen64(const char* path, const char* mode) {
  beforeOpen(path, writingMode(mode));
  return real<std::FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  beforeOpen(path, writingFlags(flags));
  return real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  beforeOpen(path, writingFlags(flags));
  return real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  beforeOpen(path, writingFlags(flags));
  return real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

std::size_t fwrite(const void* p, std::size_t size, std::size_t n, std::FILE* f) {
  const std::size_t r =
      real<std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*)>("fwrite")(p, size,
                                                                                       n, f);
  countBytes(f, size * n);
  return r;
}

int fputc(int c, std::FILE* f) {
  const int r = real<int (*)(int, std::FILE*)>("fputc")(c, f);
  countBytes(f, 1);
  return r;
}

}  // extern "C"

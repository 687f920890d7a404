// Faults to inject into one run of floseq, loaded with LD_PRELOAD by the
// case runner (mode "fault=..."). FLOSEQ_FAULT names the faults, separated by
// " ; ", each with the file it hits; a file is hit when the base name of the
// path its descriptor is open on contains NAME (so the new file written
// beside NAME is hit too; an unnamed new file is hit when the file it is
// made for, the last regular file opened for writing by name that has no
// unnamed file yet, is):
//
//   ftruncate NAME       emptying the file fails with EIO
//   fclose NAME          closing the file fails with EIO (after it is closed)
//   nonewfile NAME [E]   no file can be made beside NAME, named or unnamed:
//                        the call fails with errno E (EACCES, as in a
//                        directory that is not writable, when not given;
//                        also ENOSPC, EDQUOT, EMFILE, EROFS, ENOENT)
//   nounnamed            no unnamed file can be made (O_TMPFILE fails with
//                        EOPNOTSUPP, as on a file system without it)
//   swap NAME TARGET     the first time NAME is opened for writing, NAME is
//                        first replaced by a symbolic link to TARGET (another
//                        program winning a race between a check and the open)
//   signal NAME SIG N    once N bytes have been handed to stdio for the file,
//                        the process is sent signal number SIG
//   solversignal SIG     the first time a handler is set for signal SIG with
//                        signal() (the solver library does so), the process
//                        is sent SIG
//   solver PATH          the solver library (a name with "Cbc") is loaded
//                        from PATH instead
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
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
  int err = EACCES;
  long long bytes = 0;
  long long written = 0;
  bool swapped = false;
};

constexpr int kMostFaults = 4;
struct Faults {
  Fault list[kMostFaults];
  int count = 0;
};

int errnoNamed(const char* name) {
  static const struct {
    const char* name;
    int value;
  } known[] = {{"EACCES", EACCES}, {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EMFILE", EMFILE},
               {"EROFS", EROFS},   {"ENOENT", ENOENT}, {"EPERM", EPERM}};
  for (const auto& k : known) {
    if (std::strcmp(k.name, name) == 0) return k.value;
  }
  return EACCES;
}

Faults& faults() {
  static Faults f = [] {
    Faults g;
    const char* what = std::getenv("FLOSEQ_FAULT");
    while (what != nullptr && *what != '\0' && g.count < kMostFaults) {
      const char* end = std::strstr(what, " ; ");
      char one[3 * PATH_MAX];
      const std::size_t n = end == nullptr ? std::strlen(what) : static_cast<std::size_t>(end - what);
      if (n >= sizeof one) break;
      std::memcpy(one, what, n);
      one[n] = '\0';
      what = end == nullptr ? nullptr : end + 3;
      Fault& f = g.list[g.count];
      char a[32] = "", nm[PATH_MAX] = "", t[PATH_MAX] = "";
      const int k = std::sscanf(one, "%31s %4095s %4095s %lld", a, nm, t, &f.bytes);
      if (k < 1) continue;
      std::strcpy(f.action, a);
      std::strcpy(f.name, nm);
      std::strcpy(f.target, t);
      if (std::strcmp(a, "signal") == 0) f.sig = std::atoi(t);
      if (std::strcmp(a, "solversignal") == 0) f.sig = std::atoi(nm), f.name[0] = '\0';
      if (std::strcmp(a, "nonewfile") == 0 && t[0] != '\0') f.err = errnoNamed(t);
      ++g.count;
    }
    return g;
  }();
  return f;
}

Fault* find(const char* action) {
  Faults& f = faults();
  for (int i = 0; i < f.count; ++i) {
    if (std::strcmp(f.list[i].action, action) == 0) return &f.list[i];
  }
  return nullptr;
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// The unnamed files a fault hits, and the files opened by name for writing
// that may yet get one (whether each is hit, by fault).
constexpr int kMostFds = 1024;
unsigned char unnamedHits[kMostFds];
unsigned char namedWaiting[64];
int namedCount = 0;

unsigned char hitBits(const char* path) {
  unsigned char bits = 0;
  Faults& f = faults();
  for (int i = 0; i < f.count && i < 8; ++i) {
    if (f.list[i].name[0] != '\0' && std::strstr(baseName(path), f.list[i].name) != nullptr) {
      bits |= static_cast<unsigned char>(1u << i);
    }
  }
  return bits;
}

int indexOf(const Fault* f) { return static_cast<int>(f - faults().list); }

// Whether descriptor FD is open on a file that the fault F hits.
bool hits(const Fault* f, int fd) {
  if (f == nullptr || fd < 0 || f->name[0] == '\0') return false;
  if (fd < kMostFds && (unnamedHits[fd] & (1u << indexOf(f))) != 0) return true;
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strstr(baseName(path), f->name) != nullptr;
}

bool writingMode(const char* mode) {
  return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr;
}
bool writingFlags(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

template <class F>
F real(const char* symbol) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

void beforeOpen(const char* path, bool writing) {
  Fault* f = find("swap");
  if (!writing || f == nullptr || f->swapped || path == nullptr) return;
  if (std::strcmp(baseName(path), f->name) != 0) return;
  f->swapped = true;
  ::unlink(path);
  if (::symlink(f->target, path) != 0) std::abort();
}

bool isUnnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// For an unnamed file about to be made: the faults that hit the file it is
// made for (taken off the waiting list).
unsigned char takeWaiting(int flags) {
  if (!isUnnamed(flags) || namedCount == 0) return 0;
  return namedWaiting[--namedCount];
}

// Whether a new file cannot be made: PATH made by name, or an unnamed file
// for a file the faults WAITING hit. Sets errno.
bool refused(const char* path, int flags, unsigned char waiting) {
  if (isUnnamed(flags) && find("nounnamed") != nullptr) {
    errno = EOPNOTSUPP;
    return true;
  }
  Fault* f = find("nonewfile");
  if (f == nullptr) return false;
  bool hit;
  if (isUnnamed(flags)) {
    hit = (waiting & (1u << indexOf(f))) != 0;
  } else {
    hit = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0 && path != nullptr &&
          std::strstr(baseName(path), f->name) != nullptr;
  }
  if (hit) errno = f->err;
  return hit;
}

// Notes what the descriptor FD, just opened on PATH with FLAGS, is; an
// unnamed file is hit by the faults WAITING.
int afterOpen(int fd, const char* path, int flags, unsigned char waiting) {
  if (fd < 0 || fd >= kMostFds) return fd;
  unnamedHits[fd] = isUnnamed(flags) ? waiting : 0;
  struct stat st;
  if (!isUnnamed(flags) && writingFlags(flags) && (flags & O_EXCL) == 0 && path != nullptr &&
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && namedCount < 64) {
    namedWaiting[namedCount++] = hitBits(path);
  }
  return fd;
}

// An open of PATH with FLAGS and MODE by OPEN (the real call).
template <class Open>
int opened(const char* path, int flags, Open open) {
  beforeOpen(path, writingFlags(flags));
  const unsigned char waiting = takeWaiting(flags);
  if (refused(path, flags, waiting)) return -1;
  return afterOpen(open(), path, flags, waiting);
}

void countBytes(std::FILE* file, std::size_t n) {
  Fault* f = find("signal");
  if (f == nullptr || n == 0 || !hits(f, ::fileno(file))) return;
  f->written += static_cast<long long>(n);
  // To the process, as a signal from outside comes.
  if (f->written >= f->bytes && f->written - static_cast<long long>(n) < f->bytes) {
    ::kill(::getpid(), f->sig);
  }
}

}  // namespace

extern "C" {

int ftruncate(int fd, off_t length) {
  if (hits(find("ftruncate"), fd)) {
    errno = EIO;
    return -1;
  }
  return real<int (*)(int, off_t)>("ftruncate")(fd, length);
}

int fclose(std::FILE* f) {
  const int fd = ::fileno(f);
  const bool fail = hits(find("fclose"), fd);
  const int r = real<int (*)(std::FILE*)>("fclose")(f);
  if (fd >= 0 && fd < kMostFds) unnamedHits[fd] = 0;
  if (fail) {
    errno = EIO;
    return EOF;
  }
  return r;
}

int close(int fd) {
  const bool fail = hits(find("fclose"), fd);
  const int r = real<int (*)(int)>("close")(fd);
  if (fd >= 0 && fd < kMostFds) unnamedHits[fd] = 0;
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
  return opened(path, flags,
                [&] { return real<int (*)(const char*, int, ...)>("open")(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  return opened(path, flags,
                [&] { return real<int (*)(const char*, int, ...)>("open64")(path, flags, mode); });
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  return opened(path, flags, [&] {
    return real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
  });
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

using Handler = void (*)(int);

Handler signal(int sig, Handler handler) {
  const Handler r = real<Handler (*)(int, Handler)>("signal")(sig, handler);
  Fault* f = find("solversignal");
  if (f != nullptr && f->sig == sig && handler != SIG_DFL && handler != SIG_IGN && f->written == 0) {
    f->written = 1;
    ::kill(::getpid(), sig);
  }
  return r;
}

void* dlopen(const char* file, int flags) {
  Fault* f = find("solver");
  if (f != nullptr && file != nullptr && std::strstr(file, "Cbc") != nullptr) file = f->name;
  return real<void* (*)(const char*, int)>("dlopen")(file, flags);
}

}  // extern "C"

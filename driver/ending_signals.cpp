#include "driver/ending_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace floseq {

namespace {

// The noted new files. A slot is written only while it is free and under a
// NewFileGuard, and read by whatever removes the files.
constexpr int kSlots = 8;
struct Slot {
  std::atomic<int> ready{0};
  int dir = -1;
  char name[NAME_MAX + 1] = "";
};
Slot slots[kSlots];

// Held by a NewFileGuard, and for good by the signal thread once a signal
// has come (the process then ends).
std::mutex filesLock;

// The sent signals that end the process (those not ignored), and the one the
// signal thread has taken (0: none yet).
sigset_t takenSignals;
std::atomic<int> signalTaken{0};

// The signals sent to end a process, ignored or not.
sigset_t sentSignalList() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                  SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT}) {
    sigaddset(&set, sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

// The signals of a fault, and the actions they had before.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
struct sigaction faultActionBefore[NSIG];

// Removes the noted new files (safe in a signal handler).
void removeNewFiles() {
  for (Slot& s : slots) {
    if (s.ready.load() == 1) ::unlinkat(s.dir, s.name, 0);
  }
}

// Ends the process by SIG, as SIG would have ended it without a handler.
[[noreturn]] void endBy(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // (every signal taken here ends a process by default)
}

// The signal thread: takes the sent signals, which every other thread holds.
void* takeSentSignals(void* set) {
  for (;;) {
    const int sig = ::sigwaitinfo(static_cast<const sigset_t*>(set), nullptr);
    if (sig <= 0) continue;
    signalTaken.store(sig);
    filesLock.lock();  // never given back: the process ends
    removeNewFiles();
    endBy(sig);
  }
}

// The handler of the sent signals when there is no signal thread. A
// NewFileGuard holds the signals, so the notes agree with the files here.
void removeAndEnd(int sig) {
  removeNewFiles();
  endBy(sig);
}

// The handler of a fault: removes the new files and hands the signal on to
// the action before (a fault returned from happens again, under it).
void removeOnFault(int sig, siginfo_t* info, void*) {
  removeNewFiles();
  ::sigaction(sig, &faultActionBefore[sig], nullptr);
  // A signal sent by a process, and a trap, which does not happen again.
  if (info == nullptr || info->si_code <= 0 || sig == SIGTRAP || sig == SIGSYS) ::raise(sig);
}

}  // namespace

void watchEndingSignals() {
  static bool watched = false;  // (a second call changes nothing)
  if (watched) return;
  watched = true;
  sigset_t& taken = takenSignals;
  sigemptyset(&taken);
  const sigset_t sent = sentSignalList();
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction old;
    if (sigismember(&sent, sig) == 1 && ::sigaction(sig, nullptr, &old) == 0 &&
        ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_IGN)) {
      sigaddset(&taken, sig);
    }
  }
  // The ignored ones are held too: then no handler set later (the solver's)
  // can take them, and they stay ignored.
  ::pthread_sigmask(SIG_BLOCK, &sent, nullptr);
  pthread_attr_t attr;
  bool watching = false;
  if (::pthread_attr_init(&attr) == 0) {
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    watching = ::pthread_create(&thread, &attr, takeSentSignals, &taken) == 0;
    ::pthread_attr_destroy(&attr);
  }
  if (!watching) {
    ::pthread_sigmask(SIG_UNBLOCK, &sent, nullptr);
    struct sigaction act {};
    act.sa_handler = removeAndEnd;
    sigemptyset(&act.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sigismember(&taken, sig) == 1) ::sigaction(sig, &act, nullptr);
    }
  }
  for (int sig : kFaultSignals) {
    if (::sigaction(sig, nullptr, &faultActionBefore[sig]) != 0) continue;
    struct sigaction act {};
    act.sa_sigaction = removeOnFault;
    act.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
  }
}

int noteNewFile(int dirfd, const char* name) {
  const std::size_t n = std::strlen(name);
  if (n > NAME_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].ready.load() != 0) continue;
    slots[i].dir = dirfd;
    std::memcpy(slots[i].name, name, n + 1);
    slots[i].ready.store(1);
    return i;
  }
  return -1;
}

void forgetNewFile(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].ready.store(0);
}

void endIfSignalCame() {
  int sig = signalTaken.load();
  if (sig == 0) {
    const struct timespec none {};
    sig = ::sigtimedwait(&takenSignals, nullptr, &none);
  }
  if (sig <= 0) return;
  removeNewFiles();
  endBy(sig);
}

NewFileGuard::NewFileGuard() {
  static const sigset_t sent = sentSignalList();
  ::pthread_sigmask(SIG_BLOCK, &sent, &held_);
  filesLock.lock();
}

NewFileGuard::~NewFileGuard() {
  filesLock.unlock();
  ::pthread_sigmask(SIG_SETMASK, &held_, nullptr);
}

}  // namespace floseq

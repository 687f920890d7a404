// The signals that end a run, and the new files of a run that they remove.
//
// A run replaces its report and diagnostics file by writing new files beside
// them (WrittenFile). Whatever signal ends the process, the named ones among
// them are removed first, so that nothing is left behind and the old files
// stay as they were.
#pragma once

#include <signal.h>

namespace floseq {

// Makes every signal that would end the process remove the noted new files
// first, and then end it as the signal would have (the same exit status):
//   - the signals sent to end it (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM,
//     SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
//     SIGSTKFLT and the real-time signals), except those ignored when the
//     process started, which stay ignored. They are held in the calling
//     thread (and every thread it makes afterwards) and taken by a thread of
//     their own, so that no handler a library sets later (the solver's for
//     SIGINT) can take them, nor an ignored one;
//   - the signals of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
//     SIGSYS, SIGABRT), by a handler that then hands the signal on to the
//     action that was in place before it.
// Call from the main thread before any other thread is made (a later call
// does nothing). When no thread can be made, the sent signals get the
// handler too.
void watchEndingSignals();

// Notes the new file NAME in the directory open as DIRFD (both must stay
// valid until forgetNewFile) for removal by an ending signal. Returns the
// slot to forget it by, or -1 when every slot is taken or NAME is too long
// (the file is then not removed). Call under a NewFileGuard.
int noteNewFile(int dirfd, const char* name);

// Forgets the slot SLOT (-1: nothing). Call under a NewFileGuard.
void forgetNewFile(int slot);

// Ends the process as watchEndingSignals does when an ending signal has come
// and not yet ended it (the signal thread runs beside this one): for the
// last step of a replacement, which must not happen after such a signal.
// Call under a NewFileGuard.
void endIfSignalCame();

// While it lives, no ending signal can remove the noted new files: the
// signals are held in this thread and the signal thread waits. Make one
// around every step that makes, links, renames or removes a new file and
// notes or forgets it, so that a signal sees the files and the notes agree.
class NewFileGuard {
 public:
  NewFileGuard();
  ~NewFileGuard();
  NewFileGuard(const NewFileGuard&) = delete;
  NewFileGuard& operator=(const NewFileGuard&) = delete;

 private:
  sigset_t held_;  // the signal mask before
};

}  // namespace floseq

// Runs a test body on a thread with a small stack, so that a walk that goes
// one call deeper per block fails loudly instead of passing on the default
// 8 MiB stack.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

namespace floseq {

// Runs body on a thread with a stack of only 64 KiB: a walk that went one
// call deeper for every block of a 2000-block network would overflow it.
inline void onSmallStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t thread;
  void* (*run)(void*) = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace floseq

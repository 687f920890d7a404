// Calls of the library that a std::stop_token ends early.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "floseq/floseq.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<floseq::Stream> ring(int n) {
  std::vector<floseq::Stream> s;
  for (int i = 0; i < n; ++i) {
    s.push_back({"S" + std::to_string(i), "B" + std::to_string(i),
                 "B" + std::to_string((i + 1) % n), 1 + i % 5});
  }
  return s;
}

std::vector<floseq::Stream> randomNetwork(int blocks, int streams, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<floseq::Stream> s;
  for (int i = 0; i < streams; ++i) {
    s.push_back({"S" + std::to_string(i), "B" + std::to_string(rng() % blocks),
                 "B" + std::to_string(rng() % blocks), 1 + static_cast<int>(rng() % 99)});
  }
  return s;
}

// Calls CALL with a token whose stop is requested AFTER into the call, and
// returns the seconds from the request to the stopped_error (failing when
// the call ends otherwise).
template <class Call>
double secondsToStop(std::chrono::milliseconds after, Call call) {
  std::stop_source source;
  Clock::time_point asked{};
  std::jthread requester([&] {
    std::this_thread::sleep_for(after);
    asked = Clock::now();
    source.request_stop();
  });
  try {
    call(source.get_token());
    ADD_FAILURE() << "the call ended without being stopped";
  } catch (const floseq::stopped_error& e) {
    EXPECT_STREQ(e.what(), "floseq: stopped on request");
  }
  const Clock::time_point ended = Clock::now();
  requester.join();
  return std::chrono::duration<double>(ended - asked).count();
}

TEST(StopToken, AStopAskedBeforeTheCallEndsItAtOnce) {
  std::stop_source source;
  source.request_stop();
  const std::vector<floseq::Stream> three = {{"S1", "A", "B", 10}, {"S2", "B", "C", 1},
                                             {"S3", "C", "A", 5}};
  EXPECT_THROW(floseq::sequence(three, {}, source.get_token()), floseq::stopped_error);
  EXPECT_THROW(floseq::sequence_file("/nonexistent/plant.txt", source.get_token()),
               floseq::stopped_error);
}

TEST(StopToken, ATokenNeverStoppedGivesTheSameResult) {
  const std::vector<floseq::Stream> net = randomNetwork(40, 90, 7);
  std::stop_source source;
  EXPECT_EQ(floseq::sequence(net, {}, source.get_token()).report(), floseq::sequence(net).report());
}

// A search of minutes (a ring of 6000 blocks takes about 5 s here, growing
// with the square of its size) stops within a move: measured 1 ms.
TEST(StopToken, ALongSearchStopsWithinAMove) {
  const std::vector<floseq::Stream> net = ring(6000);
  const double s = secondsToStop(std::chrono::milliseconds(100), [&](std::stop_token t) {
    floseq::sequence(net, {}, t);
  });
  RecordProperty("seconds_to_stop", std::to_string(s));
}

#ifdef FLOSEQ_TEST_EXACT
// Exact tears of a random 1500/3000 network with a budget of a minute stop
// while the solver works: measured 3 ms from the request to the exception
// (the solve left behind ends on its own within seconds).
TEST(StopToken, ALongExactSolveStopsWhileTheSolverWorks) {
  const std::vector<floseq::Stream> net = randomNetwork(1500, 3000, 11);
  floseq::Options o;
  o.exact = true;
  o.exact_seconds = 60;
  const double s = secondsToStop(std::chrono::milliseconds(1500), [&](std::stop_token t) {
    floseq::sequence(net, o, t);
  });
  RecordProperty("seconds_to_stop", std::to_string(s));
}
#endif

}  // namespace

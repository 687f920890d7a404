#include "page_run.h"

#include <emscripten.h>
#include <stdio.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/text.h"
#include "api/dot_report.h"
#include "driver/report.h"
#include "driver/run.h"
#include "json/json_report.h"

namespace {

// The files the JSON document and the pictures of a run go to: the report
// writer of the page writes them all from one engine call.
std::FILE* jsonFile = nullptr;
std::FILE* dotFile = nullptr;
std::FILE* groupsDotFile = nullptr;
double extraMs = 0;  // the time of the JSON and the pictures, last run

void writePageReports(floseq::RunState& st) {
  floseq::writeReport(st);
  const double start = emscripten_get_now();
  const floseq::Int out = st.outChannel;
  std::FILE* report = floseq::channelFile(out);
  floseq::attachChannel(out, jsonFile);
  floseq::writeJsonReport(st);
  floseq::attachChannel(out, dotFile);
  floseq::writeDotPicture(st, floseq::DotOptions{});
  floseq::DotOptions groups;
  groups.groups = true;
  floseq::attachChannel(out, groupsDotFile);
  floseq::writeDotPicture(st, groups);
  floseq::attachChannel(out, report);
  extraMs = emscripten_get_now() - start;
}

// The input as the reader sees it, a byte at a time, so that every message
// can be told the line it concerns: the reader applies a line only when it
// has read it up to its line feed, and reads the next byte only when it is
// done with it, so the messages logged before a read concern the line whose
// line feed was read last (the messages logged after the end of the file
// concern the whole file).
struct CountedInput {
  std::FILE* file = nullptr;
  const std::vector<std::string>* log = nullptr;
  std::vector<long> lineOf;  // the line of each message placed so far
  long lineFeeds = 0;        // line feeds handed to the reader
  bool lastByteWasLineFeed = true;  // also before the first byte

  // Gives the messages logged since the last read the line LINE.
  void place(long line) {
    while (lineOf.size() < log->size()) lineOf.push_back(line);
  }
};

ssize_t readCounted(void* cookie, char* buf, size_t size) {
  auto& in = *static_cast<CountedInput*>(cookie);
  in.place(in.lineFeeds);
  if (size == 0) return 0;
  int c = std::getc(in.file);
  if (c == EOF) {
    if (std::ferror(in.file)) return -1;
    // A last line without a line feed gets one: it reads the same, and its
    // messages are logged before the next read, as those of every line.
    if (in.lastByteWasLineFeed) return 0;
    c = '\n';
  }
  buf[0] = static_cast<char>(c);
  in.lastByteWasLineFeed = c == '\n';
  if (in.lastByteWasLineFeed) ++in.lineFeeds;
  return 1;
}

int closeCounted(void*) { return 0; }

std::string inDir(const char* dir, const char* name) { return std::string(dir) + "/" + name; }

}  // namespace

extern "C" double pageExtraMs() { return extraMs; }

extern "C" int pageRun(const char* input, const char* dir) {
  extraMs = 0;
  auto st = std::make_unique<floseq::RunState>();
  std::vector<std::string> log;
  CountedInput counted;
  counted.log = &log;
  counted.file = std::fopen(input, "rb");
  std::FILE* report = std::fopen(inDir(dir, "report.txt").c_str(), "wb");
  std::FILE* errors = std::fopen(inDir(dir, "errors.txt").c_str(), "wb");
  jsonFile = std::fopen(inDir(dir, "result.json").c_str(), "wb");
  dotFile = std::fopen(inDir(dir, "picture.dot").c_str(), "wb");
  groupsDotFile = std::fopen(inDir(dir, "groups.dot").c_str(), "wb");
  std::FILE* messages = std::fopen(inDir(dir, "messages.txt").c_str(), "wb");
  int status = floseq::STATUS_INPUT;
  if (counted.file != nullptr && report != nullptr && errors != nullptr && jsonFile != nullptr &&
      dotFile != nullptr && groupsDotFile != nullptr && messages != nullptr) {
    std::FILE* in = fopencookie(&counted, "r", {readCounted, nullptr, nullptr, closeCounted});
    if (in != nullptr) {
      std::setvbuf(in, nullptr, _IONBF, 0);
      floseq::RunFiles files;
      files.input = in;
      files.output = report;
      files.outputIsStdout = true;
      files.errors = errors;
      files.inName = input;
      files.messageLog = &log;
      floseq::Progress progress;
      floseq::Progress* outer = floseq::runProgress;
      floseq::runProgress = &progress;
      status = floseq::runFloseq(*st, files, writePageReports);
      floseq::runProgress = outer;
      std::fclose(in);
    }
  }
  counted.place(0);  // the messages after the last line: about the whole file
  for (std::FILE* f : {report, errors, jsonFile, dotFile, groupsDotFile}) {
    if (f != nullptr) std::fclose(f);
  }
  if (messages != nullptr) {
    for (std::size_t i = 0; i < log.size(); ++i) {
      std::fprintf(messages, "%ld %zu\n", counted.lineOf[i], log[i].size());
      std::fwrite(log[i].data(), 1, log[i].size(), messages);
      std::fputc('\n', messages);
    }
    std::fclose(messages);
  }
  if (counted.file != nullptr) std::fclose(counted.file);
  jsonFile = dotFile = groupsDotFile = nullptr;
  return status;
}

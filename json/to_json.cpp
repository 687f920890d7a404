/*
 * Builds the JSON document of a result, and the object of a tear check, as insertion-ordered trees
 * and dumps them with a closing line feed. Names and free texts go through utf8Text first, because
 * dump throws on a string that is not valid UTF-8. One helper builds the check, so it has the same
 * members standing alone and inside a document. Optional values are left out when empty, except a
 * stream's source and destination, which become null.
 */
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "floseq/json.h"

namespace floseq {

namespace {

using nlohmann::ordered_json;

// Length of the well-formed UTF-8 character at the start of S, 0 when it is
// not one (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t utf8Length(std::string_view s) {
  // Read as unsigned char, since plain char may be signed and bytes from 0x80 up would then
  // compare as negative.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // The size test comes first, so a character cut off at the end of S gives 0 and nothing past the
  // end is read.
  const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  // S must not be empty: its first byte is read without a size test. utf8Text calls only while
  // text is left.
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so two-byte characters start at C2.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// TEXT with every byte outside well-formed UTF-8 written as \xHH.
std::string utf8Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = utf8Length(text);
    if (n > 0) {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    } else {
      char hex[8];
      // Only one byte is consumed, so decoding starts again at the next one: the bytes E2 82 41
      // give \xE2\x82A.
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[0]));
      out += hex;
      text.remove_prefix(1);
    }
  }
  return out;
}

// Keeps order and duplicates; starting from array() makes an empty list [] and not null.
ordered_json names(const std::vector<std::string>& list) {
  ordered_json a = ordered_json::array();
  for (const std::string& n : list) a.push_back(utf8Text(n));
  return a;
}

ordered_json optionalName(const std::optional<std::string>& name) {
  return name ? ordered_json(utf8Text(*name)) : ordered_json(nullptr);
}

ordered_json settingsOf(const Settings& s) {
  return {{"param",
           {{"init_option", s.init_option},
            {"stream_weight", s.stream_weight},
            {"loop_weight", s.loop_weight},
            {"max_loop", s.max_loop},
            {"search", s.search}}},
          {"case_folding", s.case_folding},
          {"exact", s.exact},
          {"exact_seconds", s.exact_seconds},
          {"exact_threads", s.exact_threads},
          {"forced_tears", names(s.forced_tears)}};
}

ordered_json tearCheckOf(const TearCheck& c) {
  ordered_json t = {{"tears", names(c.tears)},
                    {"valid", c.valid},
                    {"loop", names(c.loop)},
                    {"tear_weight", c.tear_weight},
                    {"result_weight", c.result_weight}};
  // Assigned after the initializer list, so an absent bound leaves no member at all, and a present
  // one stands ahead of order.
  if (c.lower_bound) t["lower_bound"] = *c.lower_bound;
  if (c.gap) t["gap"] = *c.gap;
  t["order"] = names(c.order);
  t["order_tears"] = names(c.order_tears);
  t["not_torn"] = names(c.not_torn);
  return t;
}

}  // namespace

std::string to_json(const TearCheck& check) { return tearCheckOf(check).dump(2) + "\n"; }

std::string to_json(const Result& r) {
  ordered_json doc;
  doc["format"] = "floseq";
  doc["version"] = 2;
  doc["floseq_version"] = version();
  doc["settings"] = settingsOf(r.settings);
  doc["counts"] = {{"groups", r.groups.size()},
                   {"streams", r.streams.size()},
                   {"blocks", r.blocks.size()},
                   {"tears", r.tears.size()}};
  doc["order"] = names(r.order);
  ordered_json groups = ordered_json::array();
  for (const Group& g : r.groups) {
    ordered_json numbers = ordered_json::array();
    // Indexes from 0 become stream numbers from 1, matching the number member in the streams
    // array.
    for (std::size_t m : g.tear_streams) numbers.push_back(m + 1);
    ordered_json group = {{"number", g.number},
                          {"first", g.first},
                          {"last", g.last},
                          {"blocks", names(g.blocks)},
                          {"tears", names(g.tears)},
                          {"tear_streams", numbers}};
    // Exact tears only: how good the group's tears are.
    if (g.tear_weight && g.lower_bound && g.optimal) {
      group["tear_weight"] = *g.tear_weight;
      group["lower_bound"] = *g.lower_bound;
      group["optimal"] = *g.optimal;
      if (g.gap) group["gap"] = *g.gap;
      if (g.no_proof) group["no_proof"] = utf8Text(*g.no_proof);
    }
    // A group of two or more blocks: what the search minimised.
    if (g.working_weight) group["working_weight"] = *g.working_weight;
    if (g.loops) group["loops"] = *g.loops;
    if (g.loops_cut) group["loops_cut"] = *g.loops_cut;
    groups.push_back(group);
  }
  doc["groups"] = groups;
  ordered_json streams = ordered_json::array();
  for (std::size_t i = 0; i < r.streams.size(); ++i) {
    const StreamResult& s = r.streams[i];
    ordered_json stream = {{"number", i + 1},
                           {"name", utf8Text(s.name)},
                           {"source", optionalName(s.source)},
                           {"destination", optionalName(s.destination)},
                           {"weight", s.weight},
                           {"group", s.group},
                           {"tear", s.tear},
                           {"user_tear", s.user_tear}};
    if (s.working_weight) stream["working_weight"] = *s.working_weight;
    if (s.loops) stream["loops"] = *s.loops;
    // An index turned into a number: 0 is written as 1.
    if (s.merged_into) stream["merged_into"] = *s.merged_into + 1;
    streams.push_back(stream);
  }
  doc["streams"] = streams;
  doc["messages"] = names(r.messages);
  if (r.tear_check) doc["tear_check"] = tearCheckOf(*r.tear_check);
  return doc.dump(2) + "\n";
}

}  // namespace floseq

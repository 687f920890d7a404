/*
 * Small independent helpers that turn networks, block orders, names and file text into the plain
 * forms the tests compare, where block, stream and position numbers count from 1 and so sit one
 * place lower in their vectors.
 */
#include "support/network.h"

#include <fstream>
#include <sstream>

#include "core/text.h"

namespace floseq::testing {

std::string Network::text() const {
  std::string t = "blocks " + std::to_string(nblock) + "\n";
  for (Int s = 1; s <= nstream(); ++s) {
    t += std::to_string(s) + ": " + std::to_string(sblk[s - 1]) + "->" +
         std::to_string(dblk[s - 1]) + " " + std::to_string(wgt[s - 1]) + "\n";
  }
  return t;
}

std::vector<Int> identityOrder(Int n) {
  std::vector<Int> order(static_cast<std::size_t>(n));
  for (Int p = 1; p <= n; ++p) order[p - 1] = p;
  return order;
}

// Each entry of the order must lie in 1..nblock, since it is used as an index. With three blocks,
// the order {3, 1} gives {2, 0, 1}; a block listed twice keeps its later position.
std::vector<Int> positionsOf(const std::vector<Int>& order, Int nblock) {
  std::vector<Int> map(static_cast<std::size_t>(nblock), 0);
  for (std::size_t p = 0; p < order.size(); ++p) map[order[p] - 1] = static_cast<Int>(p) + 1;
  return map;
}

void appendDiagName(std::vector<Int>& names, const std::string& name) {
  std::string padded = name.substr(0, 8);
  // Blanks fill short names, so the second word, taken from the fifth character on, has text to
  // read.
  padded.resize(8, ' ');
  names.push_back(packNameWord(padded.c_str()));
  names.push_back(packNameWord(padded.c_str() + 4));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    out.push_back(text.substr(at, nl - at));
  // Text ending in a line feed adds no empty last line: "a\n" gives one line, "a\n\nb" gives
  // three.
  if (at < text.size()) out.push_back(text.substr(at));
  return out;
}

}  // namespace floseq::testing

// Sequencing a flowsheet with the C++ library: hand over the streams, get the
// groups, the calculation order and the tears back.
//
// The plant of nested_recycle.txt: a feed pump, a mixer, a reactor whose
// off-gas returns from the flash drum, a column whose bottoms return to the
// mixer and whose reflux runs through the condenser, and a product cooler.
#include <floseq/floseq.h>

#include <iostream>

int main() {
  const std::vector<floseq::Stream> streams = {
      {"FEED", std::nullopt, "PUMP", 1},     {"P-OUT", "PUMP", "MIXER", 1},
      {"M-OUT", "MIXER", "REACTOR", 10},     {"R-OUT", "REACTOR", "FLASH", 10},
      {"GASREC", "FLASH", "REACTOR", 2},     {"LIQUID", "FLASH", "COLUMN", 8},
      {"OVHD", "COLUMN", "CONDENSER", 6},    {"REFLUX", "CONDENSER", "COLUMN", 2},
      {"BOTTOMS", "COLUMN", "MIXER", 3},     {"DIST", "CONDENSER", "COOLER", 1},
      {"PRODUCT", "COOLER", std::nullopt, 1}};

  const floseq::Result result = floseq::sequence(streams);
  for (const floseq::Group& g : result.groups) {
    std::cout << "group " << g.number << ":";
    for (const std::string& b : g.blocks) std::cout << ' ' << b;
    std::cout << "\n  tears:";
    for (const std::string& t : g.tears) std::cout << ' ' << t;
    std::cout << (g.tears.empty() ? " none\n" : "\n");
  }
  return 0;
}

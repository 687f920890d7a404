// Uses the installed C++ library, its pictures, its JSON and its C interface.
#include <floseq/dot.h>
#include <floseq/floseq.h>
#include <floseq/json.h>

#include <iostream>

extern "C" long long c_tears_of_three_loop(void);

int main() {
  const floseq::Result r =
      floseq::sequence({{"S1", "A", "B", 10}, {"S2", "B", "C", 1}, {"S3", "C", "A", 5}});
  std::cout << "floseq " << floseq::version() << "\n" << r.report();
  const std::string doc = floseq::to_json(r);
  std::cout << "json " << (doc.find("\"tears\": [\n        \"S2\"") != std::string::npos) << "\n";
  std::cout << "dot " << (floseq::to_dot(r).find("[label=\"2 A\"") != std::string::npos) << "\n";
  std::cout << "c " << c_tears_of_three_loop() << "\n";
  return 0;
}

// NameIndex: the index of one name table that LOCNAM keeps, so that a
// look-up costs the same however many entries the table holds.
#pragma once

#include <string_view>
#include <unordered_map>

#include "core/types.h"

namespace floseq {

// For every name among the first `seen` entries of the table at `table`,
// the number of the first entry that holds it.  It belongs to one table,
// whose entries it reads in place (the table must not move, and entries
// already seen must not change); LOCNAM brings it up to date and starts it
// afresh when it is handed another table or a table with fewer entries than
// it has seen.
struct NameIndex {
  const char* table = nullptr;
  Int seen = 0;
  std::unordered_map<std::string_view, Int> first;
};

}  // namespace floseq

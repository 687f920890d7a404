// The result of floseq as a JSON document (docs/json-format.md).
//
//   #include <floseq/json.h>
//   std::string text = floseq::to_json(floseq::sequence(streams));
#pragma once

#include <string>

#include "floseq/floseq.h"

namespace floseq {

// RESULT as a JSON document, format version 2 (version 1's members and
// more: the settings, working weights and loop counts, the gap, the check of
// a tear set), indented by two blanks and
// ending in a line feed: the counts, the calculation order, the groups, every
// stream and the reader's messages. floseq-json writes the same document for
// an input file, and the Python module's Result.to_json() for its result.
// Bytes of a name that are not part of well-formed UTF-8 are written as the
// four characters \xHH (two upper-case hexadecimal digits), so the document
// is always valid JSON in UTF-8.
std::string to_json(const Result& result);

// CHECK (check_tears) as a JSON object, the "tear_check" member of the
// document, indented and ended the same way.
std::string to_json(const TearCheck& check);

}  // namespace floseq

// The refusal of stream names given more than once, for the calls that take
// the streams as values.
#pragma once

#include <vector>

#include "floseq/floseq.h"

namespace floseq {

// Throws duplicate_names_error when STREAMS (in) gives a stream name more
// than once, naming every such name once, in the order in which they come
// again.
void refuseDuplicateNames(const std::vector<Stream>& streams);

}  // namespace floseq

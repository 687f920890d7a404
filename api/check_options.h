// The check of a library call's options.
#pragma once

#include "floseq/floseq.h"

namespace floseq {

// Throws std::invalid_argument, naming the option and its value, when an
// option of O (in) lies outside its range (see Options), or when O asks for
// exact tears in a floseq built without them.
void checkOptions(const Options& o);

}  // namespace floseq

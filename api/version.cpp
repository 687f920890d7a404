/*
 * Hands out the VERSION constant as the library's version string.
 */
#include "driver/run_state.h"
#include "floseq/floseq.h"

namespace floseq {

const char* version() noexcept { return VERSION; }

}  // namespace floseq

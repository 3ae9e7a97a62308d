/*
 * Joins diagnostic and strerror text into what(), keeping the diagnostic and number separately
 * readable.
 */
#include "store/store_error.h"

#include <cstring>

namespace qn {

StoreFatalError::StoreFatalError(const std::string& diagnostic, int error)
    : std::runtime_error(diagnostic + ": " + std::strerror(error)),
      diagnostic_(diagnostic),
      error_(error) {}

}  // namespace qn

// The one way a failed read or write of a document file leaves the store: the programs' main
// catches it, restores the terminal, prints what() on standard error and exits with status 1;
// tests catch it to look at the diagnostic.
#pragma once

#include <stdexcept>
#include <string>

namespace qn {

class StoreFatalError : public std::runtime_error {
  public:
    // `diagnostic` is the failing step's short text; the system's description of `error` follows
    // after ": ".
    StoreFatalError(const std::string& diagnostic, int error);
    const std::string& diagnostic() const { return diagnostic_; }
    int error() const { return error_; }

  private:
    std::string diagnostic_;
    int error_;
};

}  // namespace qn

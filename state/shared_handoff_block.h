// The hand-off block in shared memory, owned by whichever program holds this object: the
// launcher creates it, the editor attaches to the descriptor it was given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/shared_memory.h"
#include "state/handoff_block.h"

namespace qn {

class SharedHandoffBlock {
  public:
    HandoffBlock& block() { return *reinterpret_cast<HandoffBlock*>(memory_.data()); }
    const HandoffBlock& block() const {
        return *reinterpret_cast<const HandoffBlock*>(memory_.data());
    }
    int descriptor() const { return memory_.descriptor(); }

    // The launcher's side: a zeroed block whose descriptor stays open across exec.
    static std::optional<SharedHandoffBlock> create(std::string& error) {
        auto memory = SharedMemory::create(HANDOFF_BLOCK_SIZE, WHAT, error);
        if (!memory) return std::nullopt;
        return SharedHandoffBlock(std::move(*memory));
    }

    // The editor's side: argument 2 must be the decimal number of an open descriptor of a
    // 1062-byte shared file opened for reading and writing.
    static std::optional<SharedHandoffBlock> attach(std::string_view descriptorText,
                                                    std::string& error) {
        static constexpr std::string_view notStarted = "qnmain must be started by qnstart";
        auto memory = SharedMemory::attach(descriptorText, HANDOFF_BLOCK_SIZE, WHAT, error);
        if (!memory) {
            error =
                error.empty() ? std::string(notStarted) : std::string(notStarted) + ": " + error;
            return std::nullopt;
        }
        return SharedHandoffBlock(std::move(*memory));
    }

  private:
    static constexpr std::string_view WHAT = "the hand-off block";
    explicit SharedHandoffBlock(SharedMemory memory) : memory_(std::move(memory)) {}
    SharedMemory memory_;
};

}  // namespace qn

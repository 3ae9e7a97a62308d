/*
 * Adapts the command context to the line, block and search functions, and turns what they did into
 * a CommandOutcome for the caller. Deleted lines, the text block and the search words are kept in
 * the context, so they last from one command to the next.
 */
#include "text/text_commands.h"

#include "text/find_replace.h"
#include "text/line_commands.h"
#include "text/text_block.h"

namespace qn {

namespace {

// The current path in the hand-off block, as the branch walk rebuilds it.
class SearchPathSteps final : public BranchPath {
  public:
    // Both members work on the same hand-off block: steps_ reads the path and drops its last step,
    // path_ writes steps and the level.
    explicit SearchPathSteps(HandoffBlock& block) : path_(block, PathId::Current), steps_(block) {}
    int level() const override { return steps_.level(); }
    PathStep step(int level) const override { return steps_.step(level); }
    void dropLastStep() override { steps_.dropLastStep(); }
    void setStep(int level, PathStep step) override { path_.setStep(level, step); }
    void setLevel(int level) override {
        path_.setLevel(level);
        // Clears the steps beyond the new level, so none of a deeper branch remain.
        path_.clearAbove(level);
    }

  private:
    NavigationPath path_;
    CurrentPathSteps steps_;
};

}  // namespace

CommandOutcome delete_line_command(CommandContext& ctx) {
    deleteLine(ctx.recordView, ctx.cursor, ctx.deletedLines);
    return {};
}

CommandOutcome undelete_line_command(CommandContext& ctx) {
    undeleteLine(ctx.recordView, ctx.cursor, ctx.deletedLines);
    return {};
}

CommandOutcome get_text_block_command(CommandContext& ctx) {
    CommandOutcome outcome;
    outcome.recordChanged =
        getBlock(ctx.engine, ctx.recordView, ctx.cursor, ctx.printCharacters, ctx.textBlock);
    return outcome;
}

CommandOutcome add_text_block_command(CommandContext& ctx) {
    addBlock(ctx.engine, ctx.recordView, ctx.cursor, ctx.textBlock);
    return {};
}

CommandOutcome find_word_command(CommandContext& ctx, bool replace) {
    SearchPathSteps path(ctx.block);
    SearchTools tools{ctx.engine, ctx.recordView, ctx.cursor, ctx.store, ctx.record, path};
    SearchWords words{ctx.findWord, ctx.replacementWord};
    findOrReplace(tools, words, replace);
    CommandOutcome outcome;
    // Set whether or not a match was found, as the search may have moved through the branch.
    outcome.depthChanged = true;
    return outcome;
}

}  // namespace qn

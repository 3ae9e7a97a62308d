/*
 * Puts bare files or real documents in place for the editor tests and runs the store's checker on
 * them.
 */
#include "support/editor_fixture.h"

#include <fstream>
#include <memory>

#include "store/document_check.h"
#include "store/record_store.h"

namespace qn {

void touch_file(const std::string& path) {
    // The unnamed stream opens and closes within this statement, emptying a file that already
    // exists.
    std::ofstream{path};
}

bool create_document_files(FileSystem& files, const std::string& baseName) {
    RecordStore store(files);
    store.init_store();
    store.set_base_name(OPEN_SLOT, baseName);
    auto root = std::make_unique<RecordBuffer>();
    const bool made = store.create_document(OPEN_SLOT, *root) == 0;
    store.close_document(OPEN_SLOT);
    return made;
}

std::vector<std::string> document_problems(FileSystem& files, const std::string& baseName) {
    return check_document(files, baseName);
}

}  // namespace qn

// The current record between the record store and the EditBuffer: loading a text that was just
// read (mended first if a damaged file gave it), writing it back through save_record, and lending
// the record buffer to another record while the current one stays in the EditBuffer.
#pragma once

#include <string>
#include <string_view>

#include "store/record_store.h"
#include "store/store_types.h"
#include "text/edit_buffer.h"

namespace qn {

// What the editor needs of a stored text before it can show it: a BODY_MARK (a text without one
// becomes an empty link list followed by its bytes as body), no spaces ahead of the first link
// entry, no stray BODY_MARK or END_MARK in the body (each becomes a space), and no body line of
// more than 75 characters (broken as word wrap would break it). The result is cut to what the
// edit buffer can hold. Texts the editor wrote come back unchanged, leading spaces aside.
std::string mendRecordText(std::string_view text);

// Mends the text just read into `record` and loads it into `buffer`, whose left array is
// record.text; the cursor ends on the first body byte.
void loadForEditing(EditBuffer& buffer, RecordBuffer& record);

// Writes the EditBuffer's text back as `record` (whose text area is the buffer's left array):
// the result of save_record. The buffer and its cursor are as before, even when the store
// throws.
int storeRecord(EditBuffer& buffer, RecordStore& store, SlotId slot, RecordBuffer& record);

// While one lives, the whole text is in the right array and the record buffer is free for
// another record (reading a glimpse, creating a child). On its end the current record's header
// goes back into the buffer and the cursor returns to where it was.
class RecordBufferLoan {
  public:
    RecordBufferLoan(EditBuffer& buffer, RecordBuffer& record);
    ~RecordBufferLoan();
    RecordBufferLoan(const RecordBufferLoan&) = delete;
    RecordBufferLoan& operator=(const RecordBufferLoan&) = delete;

  private:
    EditBuffer& buffer_;
    RecordBuffer& record_;
    RecordNumber number_;
    RecordNumber parent_;
    BlockNumber firstBlock_;
    decltype(RecordBuffer::continuation) continuation_;
    int cursor_;
};

}  // namespace qn

// store_driver NAME: the record store driven by one command a line on standard input, one answer
// line each on standard output, so that a reader and writer of the document files written apart
// from the store (layout_crosscheck.py) can check what the store reads and writes. Texts travel
// in hexadecimal.
//
//   create | open | close             the result code (0 or an error number)
//   child PARENT ORDINAL              the new record's number (0: the file is full)
//   save NUMBER HEX                   the result code, then 1 when file_full is raised
//   reparent NUMBER PARENT            the record's parent field and index entry rewritten
//   delete NUMBER                     the record's branch deleted as branch deletion does it
//   move MOVED NEW_PARENT K           the answer of move_branch_in_map
//   append POSITION (PARENT DEPTH HEX)...  records made at once (append_records): its answer
//   find NUMBER                       the entry index or -1, then the first block
//   level NUMBER                      record_level
//   keys                              the page-key table up to its closing 0
//   records                           one line per tree-map item: number parent depth blocks
//                                     first-block text (hex), then "end"
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "store/record_store.h"
#include "store/store_error.h"

namespace {

using namespace qn;

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

class Driver {
  public:
    explicit Driver(const std::string& name) { store_.set_base_name(OPEN_SLOT, name); }

    std::string run(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        std::uint32_t a = 0, b = 0;
        int k = 0;
        if (command == "create") return std::to_string(store_.create_document(OPEN_SLOT, buf()));
        if (command == "open") return std::to_string(store_.open_document(OPEN_SLOT));
        if (command == "close") {
            store_.close_document(OPEN_SLOT);
            return "0";
        }
        if (command == "child" && in >> a >> k) {
            if (store_.load_record(OPEN_SLOT, RecordNumber(a), buf()) != 0) return "absent";
            store_.set_wanted_child_ordinal(k);
            return std::to_string(store_.new_child_record(OPEN_SLOT, buf()).value);
        }
        std::string text;
        if (command == "save" && in >> a >> text) {
            if (store_.load_record(OPEN_SLOT, RecordNumber(a), buf()) != 0) return "absent";
            buf().setText(text == "-" ? "" : unhex(text));
            store_.clear_file_full();
            int result = store_.save_record(OPEN_SLOT, buf());
            return std::to_string(result) + (store_.file_full() ? " 1" : " 0");
        }
        if (command == "reparent" && in >> a >> b) {
            if (store_.load_record(OPEN_SLOT, RecordNumber(a), buf()) != 0) return "absent";
            buf().parent = RecordNumber(b);
            int result = store_.save_record(OPEN_SLOT, buf());
            store_.update_index_entry(OPEN_SLOT, {buf().number, buf().parent, buf().firstBlock});
            return std::to_string(result);
        }
        if (command == "delete" && in >> a) return delete_branch(RecordNumber(a));
        if (command == "move" && in >> a >> b >> k) {
            if (store_.load_record(OPEN_SLOT, RecordNumber(b), buf()) != 0) return "absent";
            return std::to_string(
                store_.move_branch_in_map(OPEN_SLOT, RecordNumber(b), RecordNumber(a), k,
                                          std::span<const std::uint8_t>(buf().text)));
        }
        if (command == "append" && in >> k) {
            std::vector<std::string> texts;
            std::vector<NewRecord> records;
            int depth = 0;
            while (in >> a >> depth >> text) {
                texts.push_back(text == "-" ? "" : unhex(text));
                records.push_back({RecordNumber(a), depth, {}});
            }
            for (std::size_t i = 0; i < records.size(); ++i) records[i].text = texts[i];
            return std::to_string(store_.append_records(OPEN_SLOT, MapPosition(k), records));
        }
        if (command == "find" && in >> a) {
            IndexEntry entry;
            int index = store_.find_entry_index(OPEN_SLOT, RecordNumber(a), entry);
            return std::to_string(index) + " " +
                   std::to_string(index < 0 ? 0 : entry.firstBlock.value);
        }
        if (command == "level" && in >> a)
            return std::to_string(store_.record_level(RecordNumber(a)));
        if (command == "keys") {
            const auto& v = store_.slot(OPEN_SLOT).pageKeys.values;
            std::string out;
            for (int i = 0; i <= store_.slot(OPEN_SLOT).pageKeys.pageCount() + 1; ++i)
                out += (i ? " " : "") + std::to_string(v[i]);
            return out;
        }
        if (command == "records") return records();
        return "unknown command";
    }

  private:
    RecordBuffer& buf() { return *buffer_; }

    std::string delete_branch(RecordNumber number) {
        const MapPosition from = store_.find_map_position(OPEN_SLOT, number, MAP_SELF);
        if (store_.read_map_item(OPEN_SLOT, from).number != number) return "absent";
        const MapPosition to = store_.find_map_position(OPEN_SLOT, number, MAP_BRANCH_END);
        std::vector<RecordNumber> numbers;
        for (MapPosition p = from; p < to; p = p + 1)
            numbers.push_back(store_.read_map_item(OPEN_SLOT, p).number);
        int deleted = store_.delete_records(OPEN_SLOT, numbers);
        store_.remove_map_items(OPEN_SLOT, from, to - from);
        store_.compact_index(to - from);
        return std::to_string(deleted);
    }

    std::string records() {
        std::string out;
        const int items = store_.slot(OPEN_SLOT).header.mapItemCount;
        for (int i = 0; i + 1 < items; ++i) {
            const MapItem item = store_.read_map_item(OPEN_SLOT, MapPosition(i));
            if (store_.load_record(OPEN_SLOT, item.number, buf()) != 0) {
                out += std::to_string(item.number.value) + " absent\n";
                continue;
            }
            out += std::to_string(item.number.value) + " " + std::to_string(buf().parent.value) +
                   " " + std::to_string(item.depth) + " " + std::to_string(buf().blockCount()) +
                   " " + std::to_string(buf().firstBlock.value) + " " + hex(buf().textView()) +
                   "\n";
        }
        return out + "end";
    }

    PosixFileSystem files_;
    RecordStore store_{files_};
    std::unique_ptr<RecordBuffer> buffer_ = std::make_unique<RecordBuffer>();
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: store_driver NAME   (commands on standard input)\n", stderr);
        return 2;
    }
    Driver driver(argv[1]);
    std::string line;
    try {
        while (std::getline(std::cin, line)) std::cout << driver.run(line) << std::endl;
    } catch (const StoreFatalError& e) {
        std::cout << "fatal " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

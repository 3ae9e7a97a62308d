// qn_demo_maker: writes the sample document of the demo folder.
// Usage: qn_demo_maker BASE_NAME (the document is BASE_NAME.idx / BASE_NAME.dat).
#include <cerrno>
#include <cstring>
#include <iostream>

#include "control/demo_document.h"
#include "platform/file_system.h"
#include "store/store_error.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qn_demo_maker BASE_NAME\n";
        return 2;
    }
    qn::PosixFileSystem files;
    try {
        int error = qn::make_demo_document(files, argv[1]);
        if (error == EEXIST) {
            // The folder has its sample already, perhaps edited: it stays as it is.
            std::cout << "qn_demo_maker: " << argv[1] << " is there already; left as it is\n";
            return 0;
        }
        if (error != 0) {
            std::cerr << "qn_demo_maker: " << argv[1] << ": " << std::strerror(error) << "\n";
            return 1;
        }
    } catch (const qn::StoreFatalError& e) {
        std::cerr << "qn_demo_maker: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

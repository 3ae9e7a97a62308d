// A printer for tests: it takes every byte at once and keeps them; the first `failingOpens`
// opens fail, as a print command that cannot start does.
#pragma once

#include <string>
#include <string_view>

#include "output/printer.h"

namespace qn::test {

struct CapturingPrintDevice : PrintDevice {
    DeviceResult open() override {
        if (failingOpens > 0) {
            --failingOpens;
            return DeviceResult::Failed;
        }
        ++opens;
        return DeviceResult::Done;
    }
    DeviceResult write(std::string_view bytes, std::size_t& sent) override {
        printed += bytes;
        sent = bytes.size();
        return DeviceResult::Done;
    }
    DeviceResult close() override { return DeviceResult::Done; }
    void abort() override {}

    int failingOpens = 0;
    int opens = 0;        // the opens that succeeded
    std::string printed;  // every byte written, all jobs together
};

}  // namespace qn::test

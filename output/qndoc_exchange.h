// qndoc export and qndoc import: their arguments, files and messages. Both return qndoc's exit
// status (0 done, 1 failed, 2 usage, 3 the output could not be written).
#pragma once

#include <string>
#include <vector>

namespace qn {

int qndoc_export(const std::vector<std::string>& args, const char* usage);
int qndoc_import(const std::vector<std::string>& args, const char* usage);

}  // namespace qn

// A directory of its own for a test that needs real files; removed with its files at the end.
#pragma once

#include <filesystem>
#include <string>

namespace qn::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace qn::test

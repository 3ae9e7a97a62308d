// A directory of its own for a test that needs real files, removed with its files at the end,
// and a guard that works inside a directory.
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
    const std::filesystem::path& path() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The directory as a list directory prefix, ending with '/'.
    std::string prefix() const { return dir_.string() + "/"; }

  private:
    std::filesystem::path dir_;
};

// Makes `dir` the working directory for the guard's lifetime.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::filesystem::path& dir);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace qn::test

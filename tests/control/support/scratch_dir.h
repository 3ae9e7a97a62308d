// A fresh directory for one test, removed afterwards, and a guard that works inside it.
#pragma once

#include <filesystem>
#include <string>

namespace qn {

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The directory as a list directory prefix, ending with '/'.
    std::string prefix() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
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

}  // namespace qn

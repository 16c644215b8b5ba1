#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);

// The digest as the system's md5sum computes it: an independent oracle.
std::string Md5sumOf(const std::filesystem::path& file);

// A Unix socket bound at path; the caller closes the descriptor.
int BindSocket(const std::filesystem::path& path);

// Runs body in a forked child and returns what it returned, or nothing when the child had not
// ended within limit (it is killed then): a call that waits for ever fails the test instead
// of hanging it. asNobody: the child first drops root's rights to those of "nobody", so that
// refusals of access are met.
std::optional<std::string> InChild(const std::function<std::string()>& body, bool asNobody,
                                   std::chrono::seconds limit = std::chrono::seconds(60));

} // namespace testing_support

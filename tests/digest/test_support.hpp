#pragma once

#include <filesystem>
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

} // namespace testing_support

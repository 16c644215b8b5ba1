#pragma once

#include "digest/openpgp_store.hpp"
#include "support/temp_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

// A key file's one key kept in a data folder of the test's own, for as long as this lives: the
// keys the program trusts are then the system's and this one.
class KeptKey {
  public:
    explicit KeptKey(const std::filesystem::path& keyFile) {
#ifdef _WIN32
        _wputenv_s(L"APPDATA", data_.path().wstring().c_str());
#else
        setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
#endif
        const auto reading = digest::openpgp::ReadKeyFile(keyFile.u16string());
        if (reading.keys.size() != 1)
            throw std::runtime_error("not one key in " + keyFile.string());
        digest::openpgp::KeepKey(reading.keys[0]);
        digest::openpgp::ForgetSharedTrustedKeys();
    }
    ~KeptKey() {
#ifdef _WIN32
        _wputenv_s(L"APPDATA", L"");
#else
        unsetenv("XDG_DATA_HOME");
#endif
        digest::openpgp::ForgetSharedTrustedKeys();
    }
    KeptKey(const KeptKey&) = delete;
    KeptKey& operator=(const KeptKey&) = delete;

  private:
    TempFolder data_;
};

} // namespace testing_support

#pragma once

#include "digest/openpgp_store.hpp"
#include "support/temp_folder.hpp"

#include <cstdlib>

namespace testing_support {

// The user's data folder in a fresh folder of the test's own, for as long as it lives: the keys
// kept there are the user's only ones, and none is left behind.
class OwnDataFolder {
  public:
    OwnDataFolder() {
#ifdef _WIN32
        _wputenv_s(L"APPDATA", folder_.path().wstring().c_str());
#else
        setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
#endif
        digest::openpgp::ForgetSharedTrustedKeys();
    }
    ~OwnDataFolder() {
#ifdef _WIN32
        _wputenv_s(L"APPDATA", L"");
#else
        unsetenv("XDG_DATA_HOME");
#endif
        digest::openpgp::ForgetSharedTrustedKeys();
    }
    OwnDataFolder(const OwnDataFolder&) = delete;
    OwnDataFolder& operator=(const OwnDataFolder&) = delete;

    const std::filesystem::path& path() const {
        return folder_.path();
    }

  private:
    TempFolder folder_;
};

} // namespace testing_support

#pragma once

#include "digest/openpgp_store.hpp"
#include "support/own_data_folder.hpp"

#include <filesystem>
#include <stdexcept>

namespace testing_support {

// A key file's one key kept in a data folder of the test's own, for as long as this lives: the
// keys the program trusts are then the system's and this one.
class KeptKey {
  public:
    explicit KeptKey(const std::filesystem::path& keyFile) {
        const auto reading = digest::openpgp::ReadKeyFile(keyFile.u16string());
        if (reading.keys.size() != 1)
            throw std::runtime_error("not one key in " + keyFile.string());
        digest::openpgp::KeepKey(reading.keys[0]);
    }

  private:
    OwnDataFolder data_;
};

} // namespace testing_support

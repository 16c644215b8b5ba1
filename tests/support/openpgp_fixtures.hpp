#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testing_support {

// The OpenPGP fixtures made by gpg (tests/digest/openpgp_fixtures), found where the build says
// (EMPREINTE_OPENPGP_FIXTURES).
inline const std::filesystem::path kOpenPgpFixtures = EMPREINTE_OPENPGP_FIXTURES;

// A fixture's bytes; a missing one stops the test.
inline std::string Fixture(const std::string& name) {
    std::ifstream in(kOpenPgpFixtures / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    if (out.str().empty())
        throw std::runtime_error("missing fixture " + name);
    return out.str();
}

} // namespace testing_support

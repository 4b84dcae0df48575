#pragma once
// A private temporary folder per test and a quiet log whose lines the test reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace bl::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = "/tmp/bl_store_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    void Write(const std::string& name, const std::string& contents) const {
        std::filesystem::create_directories((_path / name).parent_path());
        std::ofstream out(_path / name, std::ios::binary);
        out << contents;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(_path / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(_path / name); }
    // The names of the folder's entries, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path _path;
};

// A fixture with a temporary data folder and a captured, silent log.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() { log.SetEcho(false); }

    TempDir dir;
    Log log;
    LogCapture captured{log};
};

}  // namespace bl::test

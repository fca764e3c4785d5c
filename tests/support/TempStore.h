#pragma once
// Test helpers for code that persists: a temporary folder and its files, a current
// preference store in it, and a fixed local clock. Each restores what it replaced when it ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"

namespace testsupport {

// A fresh, empty folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bowhold-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole content of `file` (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the content of `file` with `bytes`.
inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes a store file in its own temporary folder the current store.
class ScopedCurrentStore {
public:
    ScopedCurrentStore() { previous_ = eng::PreferenceStore::setCurrent(openFile()); }
    ~ScopedCurrentStore() { (void)eng::PreferenceStore::setCurrent(std::move(previous_)); }
    ScopedCurrentStore(const ScopedCurrentStore&) = delete;
    ScopedCurrentStore& operator=(const ScopedCurrentStore&) = delete;

    // Closes the current store and opens its file again, as a new run would.
    void reopen() {
        (void)eng::PreferenceStore::setCurrent(nullptr);
        (void)eng::PreferenceStore::setCurrent(openFile());
    }
    [[nodiscard]] std::filesystem::path file() const { return eng::PreferenceStore::defaultPath(dir_.path()); }
    [[nodiscard]] eng::PreferenceStore& store() const { return eng::PreferenceStore::current(); }

private:
    std::unique_ptr<eng::PreferenceStore> openFile() const {
        auto store = eng::PreferenceStore::open(file());
        if (!store) ADD_FAILURE() << "cannot open a store in " << dir_.path();
        return store;
    }

    TempDir dir_;
    std::unique_ptr<eng::PreferenceStore> previous_;
};

// Fixes LocalClock::now() for the scope; the system clock comes back at its end.
class ScopedClock {
public:
    explicit ScopedClock(eng::LocalTime now) { eng::LocalClock::setNow(now); }
    ~ScopedClock() { eng::LocalClock::useSystemClock(); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace testsupport

#pragma once
// Shared by the fuzz targets: the readers under test take file names, so each
// input is written to a scratch file of the process's own (reused, so that a
// million runs make one file), in a scratch folder removed at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "thicket-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& scratch() {
    static ScratchFolder folder;
    return folder.path();
}

// The input as the file `name` in the scratch folder; its full path.
inline std::string writeInput(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::filesystem::path file = scratch() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file.string();
}

// The assets folder the readers resolve against: the source tree's.
inline std::string assets() {
    if (const char* given = std::getenv("THICKET_ASSETS")) return given;
    return THICKET_SOURCE_DIR "/assets";
}

}  // namespace fuzz

// Replays fuzz inputs through a target's function without libFuzzer, so that
// every build (GCC's too) runs the regression inputs and the seed corpora.
// Usage: fuzz-replay-NAME [--ext .EXT] FILE_OR_FOLDER...
// Folders are read recursively; with --ext only files ending in EXT count.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string extension;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ext" && i + 1 < argc) {
            extension = argv[++i];
            continue;
        }
        if (fs::is_directory(arg)) {
            for (auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(arg)) {
            files.push_back(arg);
        } else {
            std::cerr << arg << ": no such file or folder" << std::endl;
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    int replayed = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (name == "README.md") continue;
        if (!extension.empty() && (name.size() < extension.size() ||
                                   name.compare(name.size() - extension.size(), extension.size(), extension) != 0))
            continue;
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    std::cout << "replayed " << replayed << " inputs" << std::endl;
    return 0;
}

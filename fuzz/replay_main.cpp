// Runs a fuzz target's entry point once over every file of a corpus folder
// (or over the files named on the command line).
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "runtime/load_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void RunFile(const std::filesystem::path& p) {
    kal::LoadedBuffer input = kal::LoadBuffer(p.string());
    if (!input.ok()) std::fprintf(stderr, "%s\n", input.message.c_str());
    LLVMFuzzerTestOneInput(input.bytes.data(), input.bytes.size());
}

int main(int argc, char** argv) {
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) RunFile(e.path()), ++count;
        } else {
            RunFile(p), ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}

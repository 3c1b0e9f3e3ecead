/*
 * Creates a uniquely named directory under the system's temporary directory and deletes the whole
 * tree when the object goes. Write puts files below it, and the free functions read a file back
 * through LoadBuffer.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "runtime/load_buffer.h"

namespace kal::test {

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/kaltest-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    // With ec, remove_all reports a file system error there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::string full = File(name);
    // A name such as "a/b.txt" needs its directory a first, since ofstream does not create one.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) { return LoadBuffer(path).bytes; }

std::string ReadFileText(const std::string& path) { return LoadBuffer(path).Text(); }

}  // namespace kal::test

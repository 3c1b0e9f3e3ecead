// The disassembler: any bytecode (or the script inside an applet) to
// assembly text that assembles back to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kal::assembly {

// Never fails: undecodable input comes out as a comment and .bytes lines.
std::string Disassemble(const uint8_t* data, size_t size);
inline std::string Disassemble(const std::vector<uint8_t>& bytes) { return Disassemble(bytes.data(), bytes.size()); }

// The bytecode of an applet container (magic "KLA" + NUL) or of a program
// with an appended applet; false when the data holds no applet script.
bool FindAppletScript(const uint8_t* data, size_t size, size_t* offset, size_t* length);

}  // namespace kal::assembly

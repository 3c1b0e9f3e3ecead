// kalimbra-disasm: prints bytecode, or the script of an applet (or of a
// program with an appended applet), as assembly text.
//   kalimbra-disasm FILE [OUTPUT]
#include <cstdio>
#include <fstream>
#include <vector>

#include "asm/disassembler.h"
#include "runtime/load_buffer.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kalimbra-disasm FILE [OUTPUT]\n");
        return 2;
    }
    kal::LoadedBuffer file = kal::LoadBuffer(argv[1]);
    if (!file.ok()) {
        std::fprintf(stderr, "kalimbra-disasm: %s\n", file.message.c_str());
        return 1;
    }
    const std::vector<uint8_t>& bytes = file.bytes;
    size_t offset = 0, length = bytes.size();
    bool applet = kal::assembly::FindAppletScript(bytes.data(), bytes.size(), &offset, &length);
    std::string text = kal::assembly::Disassemble(bytes.data() + offset, length);
    if (applet) text = "; script of the applet in " + std::string(argv[1]) + "\n" + text;
    if (argc == 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << text;
        return out ? 0 : 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

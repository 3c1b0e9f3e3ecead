// kalimbra-asm: assembles a text file into bytecode.
//   kalimbra-asm input.kasm output.klb
#include <cstdio>
#include <fstream>

#include "asm/assembler.h"
#include "runtime/load_buffer.h"

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a failed load, assembly or write with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: kalimbra-asm INPUT OUTPUT\n");
        return 2;
    }
    kal::LoadedBuffer text = kal::LoadBuffer(argv[1]);
    if (!text.ok()) {
        std::fprintf(stderr, "kalimbra-asm: %s\n", text.message.c_str());
        return 1;
    }
    kal::assembly::AssemblyResult r = kal::assembly::Assemble(text.Text());
    if (!r.ok) {
        // The file:line: message form lets editors jump to the faulty source line.
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], r.line, r.message.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    // A stream that failed to open stays failed through the write, so this test reports both
    // cases.
    if (!out) {
        std::fprintf(stderr, "kalimbra-asm: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

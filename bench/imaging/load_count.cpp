// Instruction-count harness for callgrind-load.sh: one decode per run.
//   load_count make DIR       writes DIR/bench.png and DIR/bench.jpg
//   load_count ours FILE      LoadPicture
//   load_count bare-png FILE  bare libpng decode
//   load_count bare-jpeg FILE bare libjpeg decode
// The decode runs inside MeasuredDecode, the function callgrind counts.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_pictures.h"
#include "imaging/picture_file.h"
#include "runtime/memory.h"

extern "C" __attribute__((noinline)) int MeasuredDecode(const char* mode, const char* file) {
    if (!std::strcmp(mode, "bare-png")) {
        kal::bench::BarePngDecode(file);
        return 0;
    }
    if (!std::strcmp(mode, "bare-jpeg")) {
        kal::bench::BareJpegDecode(file);
        return 0;
    }
    kal::LoadPictureRequest req;
    req.fileName = file;
    return kal::LoadPicture(&req);  // the request frees what it loaded
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (!std::strcmp(argv[1], "make")) {
        kal::bench::WriteBenchPictures(argv[2]);
        return 0;
    }
    return MeasuredDecode(argv[1], argv[2]) == 0 ? 0 : 1;
}

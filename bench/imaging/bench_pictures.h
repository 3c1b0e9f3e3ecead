// The benchmark pictures and the bare library decodes the player's loader
// is compared with, shared by the Google Benchmark program and the
// instruction-count harness.
#pragma once

#include <string>

namespace kal::bench {

// Writes a 1920x1080 photo-like picture as dir/bench.png and dir/bench.jpg.
void WriteBenchPictures(const std::string& dir);
// Decodes with nothing but the library: rows of the file's own format (PNG)
// or RGB (JPEG) into one row buffer.
void BarePngDecode(const std::string& path);
void BareJpegDecode(const std::string& path);

}  // namespace kal::bench

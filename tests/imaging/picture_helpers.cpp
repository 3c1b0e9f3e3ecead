/*
 * Decodes binary netpbm images into colour words and assembles ILBM files in memory for tests.
 * ReadNetpbm loads the file whole and moves one position through it: Number takes the header
 * fields, then the pixel loops read the samples. MakeIlbm first encodes the pixels into a body and
 * then writes the chunks around it, because each chunk size stands before the data it counts. The
 * Put functions only append, so the order of their calls is the layout of the file.
 */
#include "picture_helpers.h"

#include <cctype>

#include "runtime/load_buffer.h"

namespace kal::test {

namespace {

// Next header number, skipping blanks and comments.
bool Number(const std::vector<uint8_t>& d, size_t& pos, int32_t* out) {
    while (pos < d.size() && (std::isspace(d[pos]) || d[pos] == '#')) {
        if (d[pos] == '#')
            while (pos < d.size() && d[pos] != '\n') ++pos;
        else
            ++pos;
    }
    // A sign, a letter or the end of the data gives false and leaves *out as it was.
    if (pos >= d.size() || !std::isdigit(d[pos])) return false;
    int32_t v = 0;
    while (pos < d.size() && std::isdigit(d[pos])) v = v * 10 + (d[pos++] - '0');
    *out = v;
    return true;
}

}  // namespace

bool ReadNetpbm(const std::string& path, Netpbm* out) {
    const std::vector<uint8_t> d = LoadBuffer(path).bytes;
    if (d.size() < 2 || d[0] != 'P' || d[1] < '4' || d[1] > '6') return false;
    const char kind = static_cast<char>(d[1]);
    size_t pos = 2;
    int32_t maxval = 1;
    if (!Number(d, pos, &out->width) || !Number(d, pos, &out->height)) return false;
    // P4 has no maxval field, so reading one there would eat into the raster.
    if (kind != '4' && !Number(d, pos, &maxval)) return false;
    // Skipping more than one byte would be wrong, as raster bytes can themselves equal a blank or
    // '#'.
    ++pos;  // one whitespace byte
    const int32_t w = out->width, h = out->height;
    out->values.clear();
    if (kind == '4') {  // bits, 1 = black, rows padded to bytes
        const size_t rowBytes = (w + 7) / 8;
        if (d.size() - pos < rowBytes * h) return false;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The leftmost pixel is the top bit: x = 9 reads byte 1 of the row, shifted right
                // by 6.
                const bool black = (d[pos + y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                out->values.push_back(black ? 0u : 0xFFFFFFu);
            }
        return true;
    }
    const int bytes = maxval > 255 ? 2 : 1;
    const int channels = kind == '6' ? 3 : 1;
    const size_t need = static_cast<size_t>(w) * h * channels * bytes;
    if (d.size() - pos < need) return false;
    for (int32_t i = 0; i < w * h; ++i) {
        uint32_t v = 0;
        for (int c = 0; c < channels; ++c) {
            uint32_t sample = d[pos];  // the high byte of a 16-bit sample
            // With maxval 15, a sample of 7 becomes 7 * 255 / 15 = 119.
            if (maxval < 255) sample = sample * 255 / maxval;
            v = (v << 8) | sample;
            pos += bytes;
        }
        out->values.push_back(channels == 1 ? v * 0x010101u : v);
    }
    return true;
}

void PutBE(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    // Widening to 64 bits keeps the shift defined when bytes is above 4; the extra leading bytes
    // are then zero.
    for (int i = bytes - 1; i >= 0; --i) v.push_back(static_cast<uint8_t>(uint64_t{x} >> (8 * i)));
}
void PutLE(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(uint64_t{x} >> (8 * i)));
}
void PutText(std::vector<uint8_t>& v, const char* text) {
    for (const char* p = text; *p; ++p) v.push_back(static_cast<uint8_t>(*p));
}

std::vector<uint8_t> MakeIlbm(const IlbmSpec& s) {
    // Rows are padded to whole 16-bit words: width 17 gives 2 * (32 / 16) = 4 bytes.
    const int32_t rowBytes = 2 * ((s.width + 15) / 16);
    std::vector<uint8_t> body;
    for (int32_t y = 0; y < s.height; ++y) {
        const int planes = s.nPlanes + (s.masking == 1 ? 1 : 0);
        for (int k = 0; k < planes; ++k) {
            std::vector<uint8_t> row(rowBytes, 0);
            for (int32_t x = 0; x < s.width; ++x) {
                const uint32_t v = s.pixels[y * s.width + x];
                // 24 planes: red bits first, least significant first
                const int bit = s.nPlanes == 24 ? 16 - 8 * (k / 8) + k % 8 : k;
                // The mask plane follows the colour planes. Testing k first also keeps its bit
                // number out of the shift, which for 24 planes would be 16 - 24 = -8.
                const bool on = k == s.nPlanes ? true : (v >> bit) & 1;
                if (on) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
            if (!s.compress) {
                body.insert(body.end(), row.begin(), row.end());
                continue;
            }
            // Repeat runs for equal neighbours, literal runs otherwise.
            for (int32_t i = 0; i < rowBytes;) {
                int32_t n = 1;
                while (i + n < rowBytes && n < 128 && row[i + n] == row[i]) ++n;
                if (n >= 2) {
                    // A run of n is stored as the signed byte 1 - n: three equal bytes give 0xFE,
                    // and the limit of 128 gives 0x81. Runs end with the row, since each row is
                    // packed by itself.
                    body.push_back(static_cast<uint8_t>(1 - n));
                    body.push_back(row[i]);
                } else {
                    body.push_back(0);
                    body.push_back(row[i]);
                }
                i += n;
            }
        }
    }
    // Cutting before the chunks are written makes the BODY size match the shortened data.
    if (s.cutBodyTo >= 0 && static_cast<size_t>(s.cutBodyTo) < body.size()) body.resize(s.cutBodyTo);

    std::vector<uint8_t> f;
    PutText(f, "FORM");
    PutBE(f, 0, 4);  // patched below
    PutText(f, "ILBM");
    PutText(f, "BMHD");
    PutBE(f, 20, 4);
    PutBE(f, static_cast<uint32_t>(s.width), 2);
    PutBE(f, static_cast<uint32_t>(s.height), 2);
    PutBE(f, 0, 4);
    f.push_back(static_cast<uint8_t>(s.nPlanes));
    f.push_back(static_cast<uint8_t>(s.masking));
    f.push_back(s.compress ? 1 : 0);
    f.push_back(0);
    PutBE(f, 0, 2);
    f.push_back(10);
    f.push_back(11);
    PutBE(f, static_cast<uint32_t>(s.width), 2);
    PutBE(f, static_cast<uint32_t>(s.height), 2);
    auto cmap = [&] {
        if (s.cmap.empty()) return;
        PutText(f, "CMAP");
        PutBE(f, static_cast<uint32_t>(s.cmap.size()), 4);
        f.insert(f.end(), s.cmap.begin(), s.cmap.end());
        // Chunks start at even offsets; the pad byte is not counted in the size written above.
        if (s.cmap.size() & 1) f.push_back(0);
    };
    if (s.camg >= 0) {
        PutText(f, "CAMG");
        PutBE(f, 4, 4);
        PutBE(f, static_cast<uint32_t>(s.camg), 4);
    }
    if (!s.cmapAfterBody) cmap();
    PutText(f, "BODY");
    PutBE(f, static_cast<uint32_t>(body.size()), 4);
    f.insert(f.end(), body.begin(), body.end());
    if (s.cmapAfterBody) cmap();
    // The FORM size leaves out its own tag and size field, 8 bytes together.
    const uint32_t formSize = static_cast<uint32_t>(f.size() - 8);
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(formSize >> (24 - 8 * i));
    return f;
}

}  // namespace kal::test

// LoadPicture: open, recognise, decode, and hand the result to the caller.
#include <atomic>
#include <utility>

#include "imaging/picture_decoders.h"
#include "imaging/picture_file.h"
#include "runtime/error_state.h"

namespace kal {

namespace {
// Relaxed order is enough: the count stands alone and no other data is published through it.
std::atomic<uint64_t> g_decodes{0};
}

uint64_t PictureDecodeCount() { return g_decodes.load(std::memory_order_relaxed); }

ErrorCode LoadPicture(LoadPictureRequest* req) {
    req->pixels.reset();
    req->alpha.reset();
    req->transparentColour = -1;
    req->width = req->height = 0;
    // Set before the open, so the name is already in place when kErrCannotReadFile is returned.
    SetErrorArgText(req->fileName ? req->fileName : "");
    FileHandle* file = req->fileName ? FileOpen(req->fileName, kFileRead) : nullptr;
    if (!file) return kErrCannotReadFile;

    DecodedPicture pic;
    ErrorCode err = kErrCannotLoadPicture;
    // Counts each file that opens, before its type is known: a GIF, which ends in the default case
    // with kErrCannotLoadPicture, still adds one.
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    switch (DetectPictureTypeOf(file)) {
        case kPicTypeIlbm: err = ReadIlbm(file, &pic); break;
        case kPicTypeJpeg: err = ReadJpeg(file, &pic); break;
        case kPicTypePng: err = ReadPng(file, &pic); break;
        case kPicTypeBmp: err = ReadBmp(file, &pic); break;
        default: break;
    }
    FileClose(file);
    if (err != kOk) return err;

    // Tested before anything is moved, so a missing alpha channel leaves the request as empty as
    // the resets above made it.
    if (req->wantAlpha && !pic.alpha) return kErrNoAlphaChannel;
    req->pixels = std::move(pic.pixels);
    if (req->wantAlpha) req->alpha = std::move(pic.alpha);
    req->width = pic.width;
    req->height = pic.height;
    return kOk;
}

}  // namespace kal

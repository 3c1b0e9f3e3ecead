// The built-in English message and the name of every error code, generated
// from the catalogue list.
#include "runtime/error_codes.h"

namespace kal {
namespace {

// One row of the table, built from one catalogue line. The strings are literals, so pointers
// handed out from here stay valid for the whole run and must not be freed.
struct CatalogueEntry {
    // Read only by the compile-time check below; the lookup relies on the position of the row
    // instead.
    ErrorCode code;
    // Made by the preprocessor from the bare list name, hence without the kErr prefix.
    const char* name;
    // nullptr for four codes: 1064 and 1238, whose text is supplied at run time, and the
    // unassigned 1248 and 1264.
    const char* text;
};

// Indexed by code - 1000.
constexpr CatalogueEntry kCatalogue[] = {
#define KAL_ERROR_ENTRY(name, code, text) {code, #name, text},
    KAL_ERROR_CATALOGUE(KAL_ERROR_ENTRY)
#undef KAL_ERROR_ENTRY
};

// Proves that the row at index i holds code 1000 + i, which the direct indexing in Entry depends
// on. If 1005 and 1006 were swapped, row 5 would hold 1006 instead of 1005 and the result would be
// false.
constexpr bool CatalogueIsDense() {
    for (ErrorCode i = 0; i < ErrorCode(sizeof kCatalogue / sizeof kCatalogue[0]); ++i)
        if (kCatalogue[i].code != kFirstErrorCode + i) return false;
    return true;
}
// Ties the number of rows to the range Entry accepts, so an index that passes its check stays
// inside the table.
static_assert(sizeof kCatalogue / sizeof kCatalogue[0] == kLastErrorCode - kFirstErrorCode + 1,
              "the catalogue names every code from 1000 to 1301");
// The size check alone would accept a list with one code doubled and another left out; this one
// does not.
static_assert(CatalogueIsDense(), "the catalogue lists each code once, in order");

// The lookup is a subtraction: code 1173 is row 173. Anything outside the range gives nullptr,
// including kOk, small result counts and the negative gosub requests.
const CatalogueEntry* Entry(ErrorCode code) {
    if (code < kFirstErrorCode || code > kLastErrorCode) return nullptr;
    return &kCatalogue[code - kFirstErrorCode];
}

}  // namespace

// nullptr can mean an unknown code or a known one without fixed text, so callers need a
// substitute; FormatErrorText has one.
const char* ErrorMessage(ErrorCode code) {
    const CatalogueEntry* e = Entry(code);
    return e ? e->text : nullptr;
}

// Here nullptr means out of range and nothing else: 1248 has no text but still yields
// "Unassigned1248".
const char* ErrorName(ErrorCode code) {
    const CatalogueEntry* e = Entry(code);
    return e ? e->name : nullptr;
}

}  // namespace kal

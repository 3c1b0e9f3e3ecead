// Tagged values and the header every collectable object begins with.
#pragma once

#include <cstdint>

#include "vm/api.h"

namespace kal {

// Internal tags beyond the public ones of api.h.
enum : int32_t {
    kTypeProto = 9,
    kTypeUpvalue = 10,
    kTypeDeadKey = -1,  // a weak table's cleared key: never matches a lookup
};

// Mark byte bits.
enum : uint8_t { kMarkReached = 1, kMarkFixed = 1 << 4 };

struct GcObject {
    GcObject* next;  // list that owns the object (all objects, or a string chain)
    uint8_t type;
    uint8_t mark;
};

struct Value {
    int32_t tag;
    union {
        double n;
        int32_t b;
        void* p;
        GcObject* gc;
    };
};

inline bool IsCollectable(const Value& v) { return v.tag > kTypeNumber; }
inline bool IsNil(const Value& v) { return v.tag == kTypeNil; }
inline bool IsNumber(const Value& v) { return v.tag == kTypeNumber; }
inline bool IsString(const Value& v) { return v.tag == kTypeString; }
inline bool IsTable(const Value& v) { return v.tag == kTypeTable; }
inline bool IsFunction(const Value& v) { return v.tag == kTypeFunction; }

inline void SetNil(Value* v) { v->tag = kTypeNil; }
inline void SetNumber(Value* v, double n) { v->tag = kTypeNumber; v->n = n; }
inline void SetBoolean(Value* v, bool b) { v->tag = kTypeBoolean; v->b = b ? 1 : 0; }
inline void SetObject(Value* v, int32_t tag, GcObject* o) { v->tag = tag; v->gc = o; }
inline void SetLight(Value* v, void* p) { v->tag = kTypeLightUserdata; v->p = p; }

inline Value NilValue() { Value v; v.tag = kTypeNil; v.n = 0; return v; }
inline Value NumberValue(double n) { Value v; v.tag = kTypeNumber; v.n = n; return v; }

// The shared read-only nil that lookups return for absent keys.
extern const Value kNilValue;

}  // namespace kal

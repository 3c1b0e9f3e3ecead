// The heap objects of the machine: strings, tables, prototypes, closures
// and upvalue cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/value.h"

namespace kal {

struct ScriptString : GcObject {
    uint32_t hash;
    uint32_t length;
    // The bytes follow the record, then one NUL.
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

struct HashNode {
    Value key;
    Value value;
    HashNode* chain;  // next node of the same chain, null at the end
};

struct Table : GcObject {
    uint8_t metamethodAbsent;  // bit e: event e known absent (events 0..4)
    uint8_t log2NodeCount;
    Table* metatable;  // the default metatable when the table has none
    Value* array;
    HashNode* nodes;
    HashNode* freeCursor;
    GcObject* gcList;
    int32_t arraySize;
};

struct LocalVarInfo {
    ScriptString* name;
    int32_t firstInstruction;
    int32_t endInstruction;
};

struct DecodedInstruction;

struct Proto : GcObject {
    Value* constants;
    uint32_t* code;
    DecodedInstruction* exec;  // code as the interpreter runs it (null until verified)
    Proto** protos;
    int32_t* lineInfo;
    LocalVarInfo* locals;
    ScriptString** upvalueNames;
    ScriptString* source;  // null in the main function without a source
    int32_t constantCount;
    int32_t codeCount;
    int32_t protoCount;
    int32_t lineInfoCount;
    int32_t localCount;
    int32_t upvalueNameCount;
    int32_t lineDefined;
    uint8_t upvalueCount;
    uint8_t parameterCount;
    uint8_t varargFlag;
    uint8_t registerCount;
    GcObject* gcList;
};

struct UpvalueCell : GcObject {
    Value* location;  // the stack slot while open, &closed once closed
    Value closed;
};

struct Closure : GcObject {
    uint8_t isNative;
    uint8_t upvalueCount;
    GcObject* gcList;
};

struct ScriptClosure : Closure {
    Proto* proto;
    Value globals;
    UpvalueCell** upvalues() { return reinterpret_cast<UpvalueCell**>(this + 1); }
};

struct NativeClosure : Closure {
    CommandFn fn;
    Value* upvalues() { return reinterpret_cast<Value*>(this + 1); }
};

inline size_t ScriptClosureSize(int n) { return sizeof(ScriptClosure) + sizeof(UpvalueCell*) * n; }
inline size_t NativeClosureSize(int n) { return sizeof(NativeClosure) + sizeof(Value) * n; }

inline ScriptString* AsString(const Value& v) { return static_cast<ScriptString*>(v.gc); }
inline Table* AsTable(const Value& v) { return static_cast<Table*>(v.gc); }
inline Closure* AsClosure(const Value& v) { return static_cast<Closure*>(v.gc); }
inline ScriptClosure* AsScriptClosure(const Value& v) { return static_cast<ScriptClosure*>(v.gc); }
inline NativeClosure* AsNativeClosure(const Value& v) { return static_cast<NativeClosure*>(v.gc); }

inline void SetString(Value* v, ScriptString* s) { SetObject(v, kTypeString, s); }
inline void SetTable(Value* v, Table* t) { SetObject(v, kTypeTable, t); }
inline void SetFunction(Value* v, Closure* c) { SetObject(v, kTypeFunction, c); }

}  // namespace kal

// Calling a command by its name from native code (declaration preloading):
// the arguments are pushed, the command runs without a protected call and
// its error code is the result.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "vm/api.h"

namespace kal {

// One field of a table argument built in place.
struct CommandField {
    std::string name;
    bool isText = false;
    double number = 0;
    std::string text;
};

struct CommandArg {
    enum class Kind { Signed, Unsigned, Text, Table } kind = Kind::Signed;
    int64_t number = 0;  // Signed: int32 value; Unsigned: uint32 value
    std::string text;
    std::vector<CommandField> fields;

    static CommandArg Signed(int32_t n) { return {Kind::Signed, n, {}, {}}; }
    static CommandArg Unsigned(uint32_t n) { return {Kind::Unsigned, n, {}, {}}; }
    static CommandArg Text(std::string s) { return {Kind::Text, 0, std::move(s), {}}; }
    static CommandArg Table(std::vector<CommandField> f) { return {Kind::Table, 0, {}, std::move(f)}; }
};

// Looks up the global named by the lower-cased command name, pushes the
// arguments and calls it with no results. Returns the command's code (0 on
// success). Inside a protected call errors the command raises unwind as
// usual; with no protected call active they are returned as the code.
ErrorCode CallCommand(ScriptState* L, const char* name, const std::vector<CommandArg>& args);

}  // namespace kal

/*
 * Compiles script text held in memory, serving main.kls and its includes from a map instead of the
 * disk.
 */
#include "tools/compile_helpers.h"

namespace kal::test {

const compiler::ConstantResolver& TestConstants() {
    static const compiler::MapConstantResolver constants({{"CENTER", -1}, {"MODE_READ", 1005}, {"TICKS", 2}});
    return constants;
}

compiler::CompileResult CompileSnippet(const std::string& text, const std::map<std::string, std::string>& files) {
    compiler::CompileOptions options;
    options.constants = &TestConstants();
    std::map<std::string, std::string> all = files;
    // Stored after the copy, so text wins over an entry of the same name in files.
    all["main.kls"] = text;
    options.reader = [all](const std::string& path) -> std::optional<std::string> {
        auto it = all.find(path);
        if (it == all.end()) return std::nullopt;
        return it->second;
    };
    return compiler::Compile("main.kls", options);
}

}  // namespace kal::test

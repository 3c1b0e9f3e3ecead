/*
 * Upper-cases names both when storing and when looking up, so letter case does not affect a match.
 */
#include "compiler/constants.h"

#include <cctype>

namespace kal::compiler {

namespace {
std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative char values other than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

MapConstantResolver::MapConstantResolver(std::map<std::string, double> values) {
    for (auto& [name, value] : values) values_[Upper(name)] = value;
}

bool MapConstantResolver::Lookup(const std::string& name, double* value) const {
    auto it = values_.find(Upper(name));
    if (it == values_.end()) return false;
    *value = it->second;
    return true;
}

}  // namespace kal::compiler

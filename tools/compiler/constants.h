// Where #NAME constants get their values at compile time. The compiler
// asks a ConstantResolver; the front end wires the player's own constant
// tables, tests may inject their own.
#pragma once

#include <map>
#include <string>

namespace kal::compiler {

class ConstantResolver {
public:
    virtual ~ConstantResolver() = default;
    // name is given without '#', in upper case. True and the value if known.
    virtual bool Lookup(const std::string& name, double* value) const = 0;
};

// A fixed table (names in any case).
class MapConstantResolver : public ConstantResolver {
public:
    MapConstantResolver() = default;
    explicit MapConstantResolver(std::map<std::string, double> values);
    bool Lookup(const std::string& name, double* value) const override;

private:
    std::map<std::string, double> values_;  // keys upper case
};

}  // namespace kal::compiler

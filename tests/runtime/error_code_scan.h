// A reader of C++ sources that finds error codes written as numbers, and
// codes defined outside the catalogue (runtime/error_codes.h).
//
// A number from 1000 to 1301 counts as an error code where the code around
// it means one: returned (directly or as a branch of ?:), assigned to or
// compared with a variable named like a code (code, e, err, rc, status,
// result, outcome, ...Code, ...Error), a case label, an argument of a call whose name
// says error (...Error..., Fail..., Throw..., Raise..., ...NotFound...,
// ...Message...), an argument at the place where a function of the scanned
// sources takes an ErrorCode, an operand of EXPECT_EQ / ASSERT_EQ (and _NE)
// against such a variable or the result of a call that runs, loads, opens,
// checks or applies something, or a field of a table row at a place where
// the row's struct holds an ErrorCode or a sibling row holds a kErr name.
// Sizes, times and counts in the same range (1024, 1000 ms, 1920 x 1080)
// stay where they are.
//
// A local definition is a kErr... name given a value, a macro named like an
// error given a number in the range, or an ErrorCode variable or constant
// given such a number.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kal::test {

struct ErrorCodeFinding {
    std::string file;
    int line = 0;
    std::string rule;  // "bare code" or "local definition"
    std::string what;  // the number or name, with its context
};

class ErrorCodeScanner {
public:
    // Learns which argument of which function is an ErrorCode from the
    // declarations in source (call it for every file before scanning).
    void LearnSignatures(const std::string& source);
    // The findings of one file.
    std::vector<ErrorCodeFinding> Scan(const std::string& file, const std::string& source) const;

private:
    std::multimap<std::string, int> signatures_;  // function -> index of an ErrorCode parameter
};

}  // namespace kal::test

// A long script of ordinary code for compile-time benchmarks: functions,
// loops, tables, string work and labels, repeated with fresh names.
#pragma once

#include <string>

namespace kal::bench {

std::string LongScript(int lines);

}  // namespace kal::bench

// The tests ask for pictures far larger than any machine has, to reach the
// "Out of memory!" paths; under the address sanitizer such requests must
// return null as they do in a normal build instead of stopping the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

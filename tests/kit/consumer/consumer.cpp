// The C consumer compiled as C++: the header's functions must link with C
// names from C++ too.
#include "consumer.c"

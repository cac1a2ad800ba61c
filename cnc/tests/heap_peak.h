#pragma once
// The most heap a piece of code holds at once, counted from every
// allocation of the process: through the sanitizer's allocation hooks in the
// sanitizer build, through the test program's own operator new otherwise.
#include <cstddef>

namespace heap_peak {

// Starts a measurement at what is held now.
void Start();
// The most held since Start beyond what was held then, in bytes.
std::size_t Peak();
// What is held now beyond what was held at Start (0 when less), in bytes.
std::size_t Held();
// Everything allocated since Start, whether given back or not, in bytes:
// the work of code that makes and drops as it goes.
std::size_t Allocated();

}  // namespace heap_peak

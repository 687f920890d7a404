// Basic types of the graph routines, the tear selection and the engine.
//
// Every count, number, weight, position and parameter value is a 64-bit
// signed integer.  Arrays are handed between routines as a pointer to their
// first element; inside a routine a View1 over that pointer indexes them from
// 1, so the code reads like the algorithm (IORDB[p] is the block at position
// p) without "-1" everywhere.  A routine that works on part of an array takes
// a pointer to the first element of that part: View1(a.at(lo)).
#pragma once

#include <cstdint>

namespace floseq {

using Int = std::int64_t;

// A 1-based view over caller-owned memory; it owns nothing.
template <class T>
class View1 {
 public:
  explicit constexpr View1(T* first) noexcept : first_(first) {}
  constexpr T& operator[](Int i) const noexcept { return first_[i - 1]; }
  // Pointer to element i, for handing a part of the array to another routine.
  constexpr T* at(Int i) const noexcept { return first_ + (i - 1); }

 private:
  T* first_;
};

}  // namespace floseq

// Basic types of the graph routines, the tear selection and the engine.
//
// Every count, number, weight, position and parameter value is a 64-bit
// signed integer.  Arrays are handed between routines as a pointer to their
// first element; inside a routine a View1 over that pointer indexes them from
// 1, so the code reads like the algorithm (IORDB[p] is the block at position
// p) without "-1" everywhere.  A routine that works on part of an array takes
// a pointer to the first element of that part (a.at(lo)); inside a routine,
// a.from(lo) is the view of that part, its element 1 being a[lo].
#pragma once

#include <cstdint>
#include <type_traits>

namespace floseq {

using Int = std::int64_t;

// The entries of the parameter array IPARAM (the values of the PARAM: line),
// numbered from 1 as a View1 of it indexes them.
enum ParamEntry : Int {
  kInitOption = 1,    // start order of the tear search, 1..4
  kStreamWeight = 2,  // share of the stream weight in the rescaled weights
  kLoopWeight = 3,    // share of the loop count
  kMaxLoop = 4,       // bound of the loop enumeration
  kSearch = 5,        // row of the tear search's table, 1..9
};

// A 1-based view over caller-owned memory; it owns nothing.  A view of T
// converts to a view of const T wherever one is asked for.
template <class T>
class View1 {
 public:
  explicit constexpr View1(T* first) noexcept : first_(first) {}
  template <class U>
    requires std::is_same_v<const U, T> && (!std::is_same_v<U, T>)
  constexpr View1(View1<U> v) noexcept : first_(v.at(1)) {}

  constexpr T& operator[](Int i) const noexcept { return first_[i - 1]; }
  // Pointer to element i, for handing a part of the array to another routine
  // or to a standard algorithm (a.at(hi + 1) is the end of a.at(lo)..a[hi]).
  constexpr T* at(Int i) const noexcept { return first_ + (i - 1); }
  // The view of the part from element lo on: a.from(lo)[1] is a[lo].
  constexpr View1 from(Int lo) const noexcept { return View1(at(lo)); }

 private:
  T* first_;
};

}  // namespace floseq

// A search over the rows of a constant table, unrolled: each row is tried
// in turn with its index a compile-time constant, so that a comparison with
// the row's literal is made with the literal's length and units as
// constants, and a row that cannot match costs one test. The callers flatten
// it into themselves ([[gnu::flatten]]).
#ifndef VUVEZODEDUVER_COMMON_FIRST_MATCH_H_
#define VUVEZODEDUVER_COMMON_FIRST_MATCH_H_

#include <cstddef>
#include <type_traits>
#include <utility>

namespace VuVezodEduVer {

// row(I) of the first index I in [0, count), in order, for which
// matches(I) holds; a value-initialised result (nullptr) when none does.
// Both are called with I as a std::integral_constant.
template <std::size_t count, typename Matches, typename Row>
constexpr auto FirstMatch(Matches&& matches, Row&& row) {
  using Index0 = std::integral_constant<std::size_t, 0>;
  decltype(row(Index0())) found{};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    static_cast<void>(((matches(std::integral_constant<std::size_t, I>()) &&
                        (found = row(std::integral_constant<std::size_t, I>()), true)) ||
                       ...));
  }(std::make_index_sequence<count>());
  return found;
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMON_FIRST_MATCH_H_

// Buckets of a centroid's records that serve every question at once: a
// record's bucket is its sum plus a step times its length, modulo a prime.
// A partner of record (sum, len) for question (NS, NL) is at (NS - sum,
// NL - len), so its bucket is the question's aim less the record's bucket:
// each question pairs the buckets off, b with aim - b, and every record with
// all its partners lies in one such unit. Dealt once, the records then serve
// every question without being dealt again, where the keyed parts of
// team_pairs.hpp must be dealt anew for each, as a record's partners differ
// from question to question. The buckets are only as even as the sums
// modulo the prime; the step spreads trees whose weights share a factor
// with it by their lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

class SumBuckets {
 public:
  // As many buckets as the smallest prime of at least `fewest`, and at
  // least 3: then every residue but one has a partner other than itself.
  explicit SumBuckets(std::size_t fewest) : modulus_(smallest_prime_from(fewest)) {
    // About the golden section of the prime: lengths one apart land far
    // apart.
    step_ = static_cast<std::uint32_t>(std::uint64_t{modulus_} * 618 / 1000);
  }

  std::size_t count() const { return modulus_; }

  // How many units each question pairs the buckets into.
  std::size_t units() const { return (modulus_ + 1) / 2; }

  std::uint32_t of(const path_rec& r) const { return residue(r.sum, r.len); }

  // The two buckets of unit u of question `q`, the same one twice for
  // unit 0: the bucket that is its own partner. The others are b and
  // aim - b in turn, b running from just past half the aim.
  std::pair<std::uint32_t, std::uint32_t> unit(const Question& q, std::size_t u) const {
    const std::uint64_t aim = residue(PathSum{q.NS}, q.NL);
    // Half the aim, modulo the prime: 2 * half = aim.
    const std::uint64_t half = aim * ((modulus_ + 1) / 2) % modulus_;
    return {static_cast<std::uint32_t>((half + u) % modulus_),
            static_cast<std::uint32_t>((half + modulus_ - u) % modulus_)};
  }

 private:
  static std::uint32_t smallest_prime_from(std::size_t fewest) {
    auto p = static_cast<std::uint32_t>(fewest < 3 ? 3 : fewest);
    const auto prime = [](std::uint32_t x) {
      for (std::uint32_t d = 2; d * d <= x; ++d) {
        if (x % d == 0) return false;
      }
      return true;
    };
    while (!prime(p)) ++p;
    return p;
  }

  // Of (sum + step * len) modulo the prime, exact for any sum: the sum's
  // residue first, as a sum may be negative, or wider than 64 bits. A
  // length is never negative.
  std::uint32_t residue(PathSum sum, EdgeCount len) const {
    const PathSum m{modulus_};
    PathSum of_sum = sum % m;
    if (of_sum < 0) of_sum += m;
    const std::uint64_t of_len =
        static_cast<std::uint64_t>(step_) * (static_cast<std::uint32_t>(len) % modulus_);
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(of_sum) + of_len) % modulus_);
  }

  std::uint32_t modulus_;
  std::uint32_t step_;
};

}  // namespace vorlin::internal::VORLIN_SUMS

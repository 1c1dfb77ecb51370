// Changes the program's tuning for the life of the object, then puts it
// back: the one way tests send small inputs down the threaded paths.
#pragma once

#include "util/tuning.hpp"

namespace vorlin::internal::test {

class TuningOverride {
 public:
  // `change(tuning)` edits the tuning in place.
  template <class Change>
  explicit TuningOverride(Change&& change) : before_(tuning) {
    change(tuning);
  }
  ~TuningOverride() { tuning = before_; }
  TuningOverride(const TuningOverride&) = delete;
  TuningOverride& operator=(const TuningOverride&) = delete;

 private:
  Tuning before_;
};

}  // namespace vorlin::internal::test

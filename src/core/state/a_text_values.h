// The values of the seven A texts as the drawing last converted them. The drawing reads
// the A boxes at every step of a run and they seldom change: a text seen last time
// gives the same value again without a conversion. Each run holds its own, in its table.
#pragma once

#include <string>

#include "common/extended.h"
#include "state/per_taon.h"

namespace quondel {

class ATextValues {
 public:
  // The value of taon's A text under separator, converted only when either changed.
  // Throws ConvertError, and then remembers nothing new.
  Extended Value(int taon, const std::string& text, const std::string& separator);

 private:
  struct Entry {
    bool valid = false;
    std::string text, separator;
    Extended value = 0;
  };
  PerTaon<Entry> entries_;
};

}  // namespace quondel

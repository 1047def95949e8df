// The A texts' values that a run keeps: converted once per text, under its separator.
#include "state/a_text_values.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace quondel {
namespace {

TEST(ATextValues, ConvertsATextOnlyWhenItOrTheSeparatorChanges) {
  ATextValues values;
  EXPECT_EQ(values.Value(1, "2.5", "."), 2.5L);
  EXPECT_EQ(values.Value(1, "2.5", "."), 2.5L);
  EXPECT_EQ(values.Value(1, "3", "."), 3.0L);
  EXPECT_EQ(values.Value(2, "3", "."), 3.0L);  // each taon its own
  // The same text under another separator is another number, or none.
  EXPECT_EQ(values.Value(3, "1,5", ","), 1.5L);
  EXPECT_THROW(values.Value(3, "1,5", "."), ConvertError);
}

TEST(ATextValues, ATextThatIsNoNumberLeavesTheLastValue) {
  ATextValues values;
  EXPECT_EQ(values.Value(7, "4", "."), 4.0L);
  EXPECT_THROW(values.Value(7, "4x", "."), ConvertError);
  EXPECT_THROW(values.Value(7, "4x", "."), ConvertError);  // nothing was remembered of it
  EXPECT_EQ(values.Value(7, "4", "."), 4.0L);
}

}  // namespace
}  // namespace quondel

// The byte layout of TaonRecord, the whole content of a scenario file: eight blocks of
// seven extended values (A, B, C, D, x, y, speed x, speed y), the time step, padding.
#pragma once

#include <cstddef>

#include "common/choices.h"
#include "common/extended.h"
#include "state/box_index.h"
#include "state/taon_table.h"

namespace quondel {

// The blocks follow the order of a taon's boxes in the table of data.
constexpr std::size_t RecordOffset(Box block, int taon) { return BoxIndex(block, taon) * kExtendedBytes; }
inline constexpr std::size_t kTimeStepOffset = 560;
inline constexpr std::size_t kPaddingOffset = 570;  // six bytes the program keeps as it found them
static_assert(RecordOffset(Box::SpeedY, kTaonCount) + kExtendedBytes == kTimeStepOffset);
static_assert(kPaddingOffset + 6 == kTaonRecordSize);

Extended RecordValue(const TaonRecordBytes& record, std::size_t offset);
void SetRecordValue(TaonRecordBytes& record, std::size_t offset, Extended v);

// The state the table has reached, as a record that loads back into the same state:
// A to D, the positions CurX, CurY, the speeds CurVX, CurVY and the time step, bit for
// bit, and the padding of TaonRecord. A run continued from it goes on as the run that
// never stopped, since after a complete step the Next and Pos values equal the Cur ones.
TaonRecordBytes PackStateRecord(const TaonTable& table);

// Loads every taon and the time step from the record, bit for bit and unchecked: the
// position into Pos, Cur and Next, the speed into Cur and Next.
void UnpackTaonRecord(const TaonRecordBytes& record, TaonTable& table);

}  // namespace quondel

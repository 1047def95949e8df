// Values of TaonRecord, read and written one by one through their file bytes.
#include "state/taon_record.h"

namespace quondel {

// Carries the table's state to and from a flat byte record at computed offsets. Packing overwrites
// the values in a copy of the table's own record, and unpacking spreads each position and speed
// over the arrays that the steps and the drawing work from. No offset is checked here, so callers
// must keep to RecordOffset and kTimeStepOffset.
Extended RecordValue(const TaonRecordBytes& record, std::size_t offset) {
  return ExtendedFromBytes(record.data() + offset);
}

void SetRecordValue(TaonRecordBytes& record, std::size_t offset, Extended v) {
  ExtendedToBytes(v, record.data() + offset);
}

namespace {

// A to D of every taon, bit for bit.
void SetParameters(TaonRecordBytes& record, const TaonTable& table) {
  for (int i = 1; i <= kTaonCount; ++i) {
    SetRecordValue(record, RecordOffset(Box::A, i), table.ParamA[i]);
    SetRecordValue(record, RecordOffset(Box::B, i), table.ParamB[i]);
    SetRecordValue(record, RecordOffset(Box::C, i), table.ParamC[i]);
    SetRecordValue(record, RecordOffset(Box::D, i), table.ParamD[i]);
  }
}

}  // namespace

TaonRecordBytes PackStateRecord(const TaonTable& table) {
  // Starting from the existing record carries its six padding bytes over, since nothing below
  // writes them.
  TaonRecordBytes record = table.TaonRecord;
  SetParameters(record, table);
  for (int i = 1; i <= kTaonCount; ++i) {
    SetRecordValue(record, RecordOffset(Box::X, i), table.CurX[i]);
    SetRecordValue(record, RecordOffset(Box::Y, i), table.CurY[i]);
    SetRecordValue(record, RecordOffset(Box::SpeedX, i), table.CurVX[i]);
    // For taon 1 this is box index 7 * 7 + 0 = 49, so byte 490 at ten bytes a value.
    SetRecordValue(record, RecordOffset(Box::SpeedY, i), table.CurVY[i]);
  }
  SetRecordValue(record, kTimeStepOffset, table.Different);
  return record;
}

// OpenScenarioRecord passes the table's own TaonRecord as record, so this function must not write
// that member while it reads.
void UnpackTaonRecord(const TaonRecordBytes& record, TaonTable& table) {
  for (int i = 1; i <= kTaonCount; ++i) {
    table.ParamA[i] = RecordValue(record, RecordOffset(Box::A, i));
    table.ParamB[i] = RecordValue(record, RecordOffset(Box::B, i));
    table.ParamC[i] = RecordValue(record, RecordOffset(Box::C, i));
    table.ParamD[i] = RecordValue(record, RecordOffset(Box::D, i));
    const Extended x = RecordValue(record, RecordOffset(Box::X, i));
    const Extended y = RecordValue(record, RecordOffset(Box::Y, i));
    const Extended vx = RecordValue(record, RecordOffset(Box::SpeedX, i));
    const Extended vy = RecordValue(record, RecordOffset(Box::SpeedY, i));
    // All three are set because the next step starts from Next, while PackStateRecord reads Cur.
    table.PosX[i] = table.CurX[i] = table.NextX[i] = x;
    table.PosY[i] = table.CurY[i] = table.NextY[i] = y;
    table.CurVX[i] = table.NextVX[i] = vx;
    table.CurVY[i] = table.NextVY[i] = vy;
  }
  table.Different = RecordValue(record, kTimeStepOffset);
}

}  // namespace quondel

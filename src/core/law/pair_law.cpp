// The law of each pair by structure.
#include "law/pair_law.h"

namespace quondel {

LawForm PairLaw(Structure structure, LawForm function, int source) {
  switch (structure) {
    case Structure::TableOfData: return function;
    case Structure::System1:
    case Structure::System5: return source == 7 ? LawForm::PE : LawForm::PES;
    default: return LawForm::PES;
  }
}

}  // namespace quondel

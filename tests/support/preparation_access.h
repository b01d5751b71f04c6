#pragma once
/// The preparation state, for tests that run one stage of a preparation on its own and set
/// the state that stage starts from.

#include "preparation/preparation.h"

namespace qv::test {

struct TPreparationAccess {
  static TPreparationState& State(TPreparation& preparation) { return preparation; }
};

inline TPreparationState& StateOf(TPreparation& preparation) { return TPreparationAccess::State(preparation); }

}  // namespace qv::test

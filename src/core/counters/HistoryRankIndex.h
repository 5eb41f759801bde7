#pragma once
// The rank variables' counts of better games, answered from sorted keys of the
// shared history instead of a scan per rendering. The keys of a level are
// sorted when the level is first asked for after HistoryEntries changed (the
// index follows HistoryRevision); a game appended by AppendHistoryEntry is
// added to the sorted keys instead. Each query is a few binary searches.

#include "counters/FormulaVariables.h"

namespace qv {

// The same counts as one pass over HistoryEntries up to its end entry would
// give (see TRankCounts), for any query and any entry values.
TRankCounts IndexedCountBetter(const TRankQuery& query);

}  // namespace qv

// TEAR=FORCE (and the library's forced_tears): the tear set made the tears.
#pragma once

#include <string>

#include "driver/run_state.h"

namespace floseq {

// Puts the order of st.tearCheck (checkTearSet, already run) into IORDB and
// IMAP for every group whose order tears exactly the set's streams in the
// group, and there, after exact tears, makes the group's tear weight that
// of the set (its bound kept, no higher than the weight). Every other group
// keeps the search's order, and a message says why: the loop the set leaves
// uncut (" Forced tears leave a loop uncut in group N:" and the loop's
// streams), the set's streams of a group that no order tears together with
// the rest (" Forced tears cannot all be torn in group N:" and those
// streams), or the set's streams that lie on no loop (" Forced tears lie on
// no loop:" and those streams). Names stand on the second line, separated by
// blanks, a name with a blank in double quotes.
void forceTearSet(RunState& st);

// STREAMS as the second line of such a message.
std::string streamList(const RunState& st, const std::vector<Int>& streams);

}  // namespace floseq

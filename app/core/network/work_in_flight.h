// Ending what the program has started in the background before the shop's services go, at exit
// or when a sign-in starts them again.
#pragma once

namespace morvane {

// Ends every call in flight with an error, waits for every job on the worker pool, and resumes
// each caller waiting for one, or for the event loop's next turn (NextTurn), now, while what it
// reports to is still there. A caller resumed may send another call, hand over another job or
// wait for a turn again, so this goes on until none is left. Without it a caller would resume on
// a later turn of the event loop, against services already freed.
void endWorkInFlight();

}  // namespace morvane

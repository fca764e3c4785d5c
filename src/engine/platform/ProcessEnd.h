#pragma once
// Ending a process whose work is done and kept without tearing down what it
// built: a one-picture command spent a tenth of its time on a GL driver's and
// a window system's teardown, and on freeing memory the system takes back whole.

namespace eng {

// Whether endProcessNow ends the process in this build: not in builds with a
// sanitizer, whose leak and use checks run at a normal exit.
[[nodiscard]] bool endsProcessAtOnce();

// Flushes the log, standard output and standard error, then ends the process
// with `code` at once: no destructors and no exit handlers run. Call it only
// when what the process produced is complete where it must be (a file written
// and checked; a store's writes committed). Returns, doing nothing else, where
// endsProcessAtOnce() is false: the caller then returns as usual.
void endProcessNow(int code);

}  // namespace eng

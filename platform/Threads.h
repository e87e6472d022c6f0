#pragma once

// Makes the calling thread yield the processor to the program's other
// threads: for background work (decoding the next picture) that must not
// delay the keys or the drawing. Does nothing where the system has no such
// setting for a thread.
void LowerThisThreadPriority();

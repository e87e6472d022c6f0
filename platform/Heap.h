#pragma once

// Asks the C library to give freed memory back to the system instead of
// keeping it for later. The pictures of a session are decoded on a loader
// thread into blocks of a few megabytes; without this, the first such block
// freed raises the library's threshold for mapping large blocks on their
// own, and every later picture lands in the thread's heap, which keeps its
// pages after the picture is gone. Called once, first thing in main().
void KeepHeapLean();

// Gives back to the system the memory a closed window freed: the pictures
// cached for drawing, the font engines no font holds any longer, and the
// free pages inside the C library's heaps (a
// freed block in the middle of a heap stays resident otherwise). Called when
// a large window (the manual, the start window) has gone.
void ReleaseFreedMemory();

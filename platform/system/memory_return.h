#pragma once

// Keeping the allocator from holding on to memory the program gave back. Dozens of decode threads each
// allocate in an arena of their own; after a burst (an overload, a DVR restart) the freed memory lies in
// those arenas in pieces the allocator would keep for the rest of the run.

// Fixes the allocator's thresholds at their start values: blocks from 128 KiB up are mapped on their own
// and unmapped when freed (by default the first such free raises the threshold, and later large blocks go
// into the arenas, where they stay), and the top of a heap is given back above 128 KiB. Called once at
// start-up, before threads start.
void FixAllocatorThresholds();

// Asks for a ReturnFreeMemory soon (after a burst of freeing: a slot closed its decoder, say), from any
// thread; ReturnFreeMemoryWhenAsked does it once for all the asks since the last time.
void AskMemoryReturn();
void ReturnFreeMemoryWhenAsked();

// Gives the free pages inside every arena back to the system (they stay the allocator's address space).
// Takes a few milliseconds with many arenas: called from a thread that is not in a hurry.
void ReturnFreeMemory();

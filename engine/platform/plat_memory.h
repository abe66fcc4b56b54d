// The C run-time allocator's handling of large blocks.
#pragma once
#include <cstddef>

// Makes the C run-time allocator give every block of at least `bytes` bytes pages of its own and
// return them to the system when the block is freed, with that limit fixed (the allocator would
// otherwise raise it after each large free, keep later large blocks in its heaps and hold their
// pages after they are freed). Process-wide; false when the C library offers no such control.
bool PLAT_ReturnLargeBlocks(size_t bytes);

// Makes the C run-time allocator grow its main heap `bytes` at a time and give memory at the heap's
// end back only once twice that is free there, so that a busy thread seldom changes the heap's size
// (each change waits for the process's memory map, which other threads may hold for long).
// Process-wide; false when the C library offers no such control.
bool PLAT_KeepHeapSlack(size_t bytes);

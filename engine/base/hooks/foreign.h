// Foreign blocks: blocks that the global operator new took from the C run-time while no memory
// system was ready (static constructors, the test framework, after the release). They are kept in
// a small address set backed by the C run-time allocator and freed directly, never reported.
// Usable from static initialisation onwards and from any thread.
#pragma once

// Records a foreign block; false when the set cannot grow (the block is then not recorded).
bool FOREIGN_Add(void* block);
// Removes `block` from the set; true when it was a foreign block.
bool FOREIGN_Take(void* block);

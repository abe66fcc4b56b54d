// Reads a text stream line by line into freshly allocated buffers.
#pragma once
#include <cstdio>

// Reads the next line of `stream` without its line feed into a new C run-time buffer (release with
// free). Null when the stream is already at its end or in error, or when allocation fails. A stream
// that ends with a line feed yields one final empty line before null.
char* LINE_Read(std::FILE* stream);

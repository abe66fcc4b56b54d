// The commands of grotool; each returns the exit status (0, or 1 after reporting the failure).
#pragma once

// PNG picture to a ".gro" graphic. `place` and `ref` ("X,Y") may be null: then the PNG's note (as
// written by GroToPng) or the defaults (position 0,0; reference point at the centre) are used.
int GroFromPng(const char* png, const char* gro, const char* place, const char* ref, bool sixteen);
// ".gro" graphic to a PNG picture, its position and reference point kept in the PNG's note.
int GroToPng(const char* gro, const char* png);
// Graphic library (BCF of graphic entries, in order) from PNG pictures.
int GroLibrary(const char* bcf, int count, char** pngs, bool sixteen);

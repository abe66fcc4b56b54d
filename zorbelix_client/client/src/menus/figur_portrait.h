// The portrait of a figure for the screen menus: its face (front view, its expression, from the
// face library of its sex) and its hair, the head in the middle of the picture.
#pragma once
#include <cstdint>

class GLOB_LOADER;
class ZORBFIGUR;
struct GFXOBJ16;

// Clears `portrait` (made by the caller, any size) to the colour key and draws `figure`'s face and
// hair into it, the head centred. Libraries come from `loader`.
void SCRMENU_DrawPortrait(const ZORBFIGUR& figure, GLOB_LOADER* loader, GFXOBJ16* portrait);

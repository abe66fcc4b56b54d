// Host key symbols to the classic virtual-key codes of plat_messages.h.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>

// The virtual-key code of an SDL key symbol; 0 for keys the programs do not know.
int32_t SDLKEYS_VirtualKey(SDL_Keycode key);

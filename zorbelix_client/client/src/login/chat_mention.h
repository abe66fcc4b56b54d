// Mentions: whether a chat line of someone else names the own figure. The name counts as a whole
// word (not inside a longer word), in any case; letters are compared in Windows-1252, so "Jörg",
// "JÖRG" and "jörg" are the same name.
#pragma once

// True when the spoken part of chat line `text` (after the sender's "NAME: " prefix when there is
// one, so the prefix of a line "Privat von NAME: ..." counts neither) contains `name` as a word,
// without regard to case. False for an empty name.
bool CHATMENTION_Names(const char* text, const char* name);
// `c` in lower case (Windows-1252 letters, umlauts and accented letters included).
unsigned char CHATMENTION_Lower(unsigned char c);

#pragma once

// Texts of the keys the client uses beyond the built-in language files (messages of its own mends), in
// the two Chinese languages. The built-in files stay as they are; a language file that has such a key
// still wins, and English falls back on the English text given where the key is used.

// The text of key in language 1 (simplified Chinese) or 2 (traditional Chinese) as UTF-8; nullptr for a
// key without an added text or another language.
const char* AddedLanguageText(const char* key, int language);

// Every key that has added texts, ending with nullptr.
const char* const* AddedLanguageKeys();

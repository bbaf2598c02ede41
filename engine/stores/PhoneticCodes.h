#pragma once

// The one table between the phonetic codes of the editable form (those of the "ReZuredoro" font)
// and the codes that the word-book text format uses for the same sounds: the character at a
// position of kEditablePhoneticCodes and the one at the same position of kWordBookPhoneticCodes
// stand for one sound. The editable side holds some codes twice; going to the word book, the
// first one counts. The word-book side holds each code once.
inline constexpr char kEditablePhoneticCodes[] = "BA'!<?>RTUDKFWHVYLMNOPZUSQuJPXCEK\\=g~";
inline constexpr char kWordBookPhoneticCodes[] = "1456789ABCDEFGHJKLMNOPQRSTUVWXYZ[\\]^_";
static_assert(sizeof kEditablePhoneticCodes == sizeof kWordBookPhoneticCodes);

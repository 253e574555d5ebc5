#pragma once

#include <cstddef>
#include <string_view>

// Texts are UTF-8; a character is one code point, and a byte that starts no valid
// sequence counts as one character of its own.

// Takes a text and a byte position inside it; gives the byte length of the character there.
std::size_t character_length(std::string_view text, std::size_t position);

// Takes a text; gives the number of characters in it.
std::size_t character_count(std::string_view text);

// Takes a text and a call; calls it with each character of the text in turn.
template <class Call> void for_each_character(std::string_view text, Call&& call) {
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t length = character_length(text, position);
        call(text.substr(position, length));
        position += length;
    }
}

// The number and text forms of the pool, on screen, on paper and in the file alike: the text
// form of a number and the number a text begins with, pictures, the case rule for names, and
// texts cut or padded to a width. Nothing here draws or reads a key.
#pragma once

#include <string>
#include <string_view>

// The text form of a number: " 15", " .5", "-2.5", up to 7 significant digits.
std::string numberText(float value);
// The number a text begins with (leading blanks skipped), 0 when it begins with none.
float numericValue(std::string_view text);
// A number for scripts and pages: 7.5, 0.5, -2, 12345678; no leading blank, no exponent.
std::string plainDecimal(float value);
// A number laid out by a picture such as "###", "####", "## " or "###.##"; "%" marks overflow.
std::string formatPicture(float value, std::string_view picture);

// Pool names and team names are upper-cased in the letters a to z alone.
std::string upperCase(std::string_view text);
// The letters A to Z made small, for the words of headers, media types and addresses.
std::string lowerCase(std::string_view text);
// The text without the blanks before and after it, as a typed line is taken; or without others
// (tabs, a carriage return) where a file may hold them.
std::string trimmed(std::string_view text, std::string_view blanks = " ");
// Cut or padded with blanks to exactly that many characters.
std::string padOrCut(std::string_view text, int width);
std::string firstCharacters(std::string_view text, int count);

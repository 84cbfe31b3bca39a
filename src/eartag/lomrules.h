#pragma once

#include "eartag/lomcoder.h"

#include <string_view>

// The country rules of the ear tag coder: each checks a national part and builds the register form,
// the display form and the region fields of its country.
namespace bovalo::lomrules
{

// Applies the rule of the country number (276, 40, 56, 91, ...) to the national part, which holds
// upper-case ASCII characters (a text completed with the default country may still hold dashes).
// Sets errorCode and, when the number is valid or only its check digit failed, the forms and the
// region fields.
void apply(int countryNumber, std::string_view national, encoderesult &result);

// Letter numbers of old Irish tags: A-H 1-8, J-N 9-13, P-Z 14-24; 0 for I, O and non-letters.
int oldIrishLetterNumber(char letter);
// The letter of a letter number 1..24, or '\0'.
char oldIrishLetter(int number);

} // namespace bovalo::lomrules

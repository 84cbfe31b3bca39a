#pragma once

#include <QString>

#include <optional>

namespace bovalo
{

// Where a whole number may have blanks: before it only (a breed code as the reports read it), or
// any white space on both sides (the register's answers).
enum class NumberBlanks { Leading, Around };

// A whole number: the blanks allowed, an optional sign, then decimal digits only; nullopt for any
// other text and for a number beyond int.
std::optional<int> parseWholeNumber(const QString &text, NumberBlanks blanks);

} // namespace bovalo

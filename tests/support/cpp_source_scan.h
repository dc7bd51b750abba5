// Reading the program's C++ sources as text, for the checks that every text a screen shows comes
// from the language files: its literals with their escapes decoded, and the literals a screen
// hands to a widget without looking them up.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace morvane::test {

bool isIdentifierChar(char c);

// Reads an ordinary string literal whose opening quote is at `i`, decoding its escapes into
// `out`; leaves `i` after the closing quote.
void readLiteral(const std::string& s, std::size_t& i, std::string& out);

// Steps over the character literal whose opening quote is at `i`.
void skipCharLiteral(const std::string& s, std::size_t& i);

void skipBlanks(const std::string& s, std::size_t& i);

struct ShownLiteral {
    QString text;
    int line;
    QString sink;  // the setter, widget or message that shows it
};

// The literals holding a word that a screen shows as they stand: given straight to a widget's
// text setters (setText, setPlaceholderText, setToolTip, setAccessibleName and the like), to the
// constructor of a widget that shows its first words (QLabel, QPushButton, the program's buttons,
// captions and bars), or to a message box or toast; the literal may be wrapped in QStringLiteral
// or joined to other text, but a literal inside `t(...)`, inside another call or in a lambda's body
// is not taken as shown. Comments and the words kept in every language (brands, taxes and codes
// known by their letters, key names, placeholders, markup, links) do not count.
std::vector<ShownLiteral> literalsShownWithoutLookup(const std::string& source);

}  // namespace morvane::test

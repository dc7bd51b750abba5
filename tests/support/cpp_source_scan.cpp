#include "tests/support/cpp_source_scan.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string_view>

#include "tests/support/words_kept_in_every_language.h"

namespace morvane::test {

namespace {

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1).toUtf8();
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Member functions whose text argument a person reads or a screen reader speaks.
const std::set<std::string, std::less<>> kTextSetters = {
    "setText",       "setPlaceholderText", "setToolTip", "setAccessibleName", "setAccessibleDescription",
    "setWindowTitle", "setStatusTip",      "setWhatsThis", "setLabel",        "setTitle",
    "setSubtitle",   "setError",           "addTab",     "addItem",           "addAction",
    "setSuffix",     "setPrefix",          "setSpecialValueText"};
// Widgets and the program's own helpers that show the words they are made with.
const std::set<std::string, std::less<>> kTextWidgets = {
    "QLabel",       "QPushButton", "QCheckBox",  "QRadioButton", "QGroupBox", "QAction", "PrimaryButton",
    "InputLabel",   "StepScaffold", "ChoicePageBar", "FormField", "SwitchRow", "plainLabel", "textLabel",
    "waCentredText"};
// Class::function pairs that show a message.
const std::set<std::string, std::less<>> kMessages = {
    "QMessageBox::information", "QMessageBox::warning", "QMessageBox::critical", "QMessageBox::question",
    "QMessageBox::about",       "AppToast::info",       "AppToast::success",     "AppToast::error",
    "AppToast::warning"};
// Calls that only make a text of a literal; what they hold is shown as if given straight.
const std::set<std::string, std::less<>> kTextWrappers = {"QStringLiteral", "QString", "QLatin1String",
                                                         "fromUtf8", "fromLatin1", "QStringView"};

// Beside the program's words kept in every language: the names of export formats, the receipt
// printers' language, keys of the keyboard and barcodes' names.
const QStringList kAlsoKeptInSources = {QStringLiteral("XLSX"),  QStringLiteral("JSON"), QStringLiteral("ESC/POS"),
                                        QStringLiteral("Shift"), QStringLiteral("Alt"),  QStringLiteral("Tab"),
                                        QStringLiteral("Code 128"), QStringLiteral("EAN-13")};

// Whether the literal holds a word a person reads, once markup, placeholders, links, key names
// and the words kept in every language are left out; an identifier holds none.
bool holdsAWord(const QString& literal) {
    // An object's name, a key or a stored value ("item_group_active", "terminalBack", "cash").
    static const QRegularExpression identifier(QStringLiteral("^([a-z][A-Za-z0-9_]*|[A-Za-z0-9]*_[A-Za-z0-9_]*)$"));
    if (identifier.match(literal).hasMatch()) return false;
    // A style sheet given to a helper beside its text ("color: #6B7280; font-size: 12px;").
    static const QRegularExpression style(QStringLiteral("^\\s*([a-z-]+\\s*:[^;]+;\\s*)+$"));
    if (style.match(literal).hasMatch()) return false;
    QString text = literal;
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|&[a-z]+;|%\\d+|\\{[A-Za-z0-9_]+\\}"));
    static const QRegularExpression link(QStringLiteral("\\S+://\\S*|\\S+@\\S+\\.\\S+|\\bwww\\.\\S+"));
    static const QRegularExpression keyName(QStringLiteral("\\bF\\d{1,2}\\b"));
    text.remove(markup).remove(link).remove(keyName);
    for (const QStringList* words : {&wordsKeptInEveryLanguage(), &kAlsoKeptInSources})
        for (const QString& kept : *words) {
            const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(kept)));
            text.remove(whole);
        }
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

// Steps over a comment, a literal or a character literal at `i`, if one starts there.
bool skipNonCode(const std::string& s, std::size_t& i) {
    if (s.compare(i, 2, "//") == 0) {
        i = std::min(s.find('\n', i), s.size());
        return true;
    }
    if (s.compare(i, 2, "/*") == 0) {
        const std::size_t end = s.find("*/", i + 2);
        i = end == std::string::npos ? s.size() : end + 2;
        return true;
    }
    if (s[i] == '"') {
        std::string ignored;
        readLiteral(s, i, ignored);
        return true;
    }
    if (s[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(s[i - 1])))) {
        skipCharLiteral(s, i);
        return true;
    }
    return false;
}

// Steps from the opening bracket at `i` past its closing one.
void skipBalanced(const std::string& s, std::size_t& i) {
    const char open = s[i], close = open == '(' ? ')' : open == '{' ? '}' : ']';
    int depth = 0;
    while (i < s.size()) {
        if (skipNonCode(s, i)) continue;
        if (s[i] == open) ++depth;
        if (s[i] == close && --depth == 0) {
            ++i;
            return;
        }
        ++i;
    }
}

int lineAt(const std::string& s, std::size_t at) {
    return 1 + int(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The literals with a word among the arguments of the call whose opening bracket is at `i`
// (adjacent literals joined). With `firstTextOnly`, those of the first argument that holds a
// literal: a list's item is shown by its text, and what follows is the item's data.
void collectArguments(const std::string& s, std::size_t i, const QString& sink, bool firstTextOnly,
                      std::vector<ShownLiteral>& out) {
    int depth = 0;  // of brackets that only wrap a text
    std::string lastWord;
    bool heldLiteral = false;  // the argument so far holds a literal
    ++i;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            const std::size_t at = i;
            std::string text;
            readLiteral(s, i, text);
            for (std::size_t next = i;; i = next) {  // "joined " "literals"
                skipBlanks(s, next);
                if (next >= s.size() || s[next] != '"') break;
                readLiteral(s, next, text);
            }
            const QString literal = QString::fromStdString(text);
            if (holdsAWord(literal)) out.push_back({literal, lineAt(s, at), sink});
            heldLiteral = true;
            lastWord.clear();
            continue;
        }
        if (c == ',' && depth == 0 && firstTextOnly && heldLiteral) return;
        if (skipNonCode(s, i)) continue;
        if (isIdentifierChar(c)) {
            const std::size_t start = i;
            while (i < s.size() && isIdentifierChar(s[i])) ++i;
            lastWord = s.substr(start, i - start);
            if (i < s.size() && s[i] == '"' && lastWord.back() == 'R') {  // a raw string: never a sink's text here
                const std::size_t open = s.find('(', i);
                const std::string closing = std::string(")").append(s, i + 1, open - i - 1).append("\"");
                const std::size_t end = s.find(closing, open);
                i = end == std::string::npos ? s.size() : end + closing.size();
            }
            continue;
        }
        if (c == '(') {
            if (kTextWrappers.count(lastWord)) {
                ++depth;
                ++i;
            } else {
                skipBalanced(s, i);  // t(...), a lookup of its own, or a call that makes other text
            }
            lastWord.clear();
            continue;
        }
        if (c == '{' || c == '[') {
            skipBalanced(s, i);  // a lambda's capture and body, or a list
            lastWord.clear();
            continue;
        }
        if (c == ')' && depth-- == 0) return;
        if (!std::isspace(static_cast<unsigned char>(c))) lastWord.clear();
        ++i;
    }
}

}  // namespace

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void readLiteral(const std::string& s, std::size_t& i, std::string& out) {
    ++i;
    while (i < s.size() && s[i] != '"') {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out.push_back(s[i++]);
            continue;
        }
        const char e = s[++i];
        ++i;
        const auto digits = [&](int maxCount, int base) {
            std::uint32_t value = 0;
            for (int n = 0; n < maxCount && i < s.size(); ++n, ++i) {
                const int digit = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                                  : base == 16 && std::isxdigit(static_cast<unsigned char>(s[i]))
                                      ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                                      : -1;
                if (digit < 0 || digit >= base) break;
                value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            }
            return value;
        };
        // Pairs of escape letter and the character it stands for.
        static constexpr std::string_view kSimple = "n\nt\tr\ra\ab\bf\fv\v";
        const std::size_t simple = kSimple.find(e);
        if (simple != std::string_view::npos && simple % 2 == 0) {
            out.push_back(kSimple[simple + 1]);
        } else if (e == 'x') {
            out.push_back(static_cast<char>(digits(8, 16)));
        } else if (e == 'u' || e == 'U') {
            appendUtf8(out, digits(e == 'u' ? 4 : 8, 16));
        } else if (e >= '0' && e <= '7') {
            --i;
            out.push_back(static_cast<char>(digits(3, 8)));
        } else {
            out.push_back(e);  // \" \' \\ \?
        }
    }
    ++i;
}

void skipCharLiteral(const std::string& s, std::size_t& i) {
    for (++i; i < s.size() && s[i] != '\''; ++i)
        if (s[i] == '\\') ++i;
    ++i;
}

void skipBlanks(const std::string& s, std::size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
}

std::vector<ShownLiteral> literalsShownWithoutLookup(const std::string& s) {
    std::vector<ShownLiteral> found;
    std::string before;  // the code just before the word: "->", ".", "::" with its class, or other
    std::size_t i = 0;
    while (i < s.size()) {
        if (skipNonCode(s, i)) {
            before.clear();
            continue;
        }
        if (!isIdentifierChar(s[i]) || std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (std::isdigit(static_cast<unsigned char>(s[i]))) {
                while (i < s.size() && (isIdentifierChar(s[i]) || s[i] == '.')) ++i;
                before.clear();
                continue;
            }
            if (!std::isspace(static_cast<unsigned char>(s[i]))) {
                before.push_back(s[i]);
                if (before.size() > 2) before.erase(0, before.size() - 2);
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < s.size() && isIdentifierChar(s[i])) ++i;
        const std::string word = s.substr(start, i - start);
        std::size_t j = i;
        skipBlanks(s, j);
        const bool member = before == "->" || (!before.empty() && before.back() == '.');
        const bool scoped = before == "::";
        std::string qualified = word;
        if (scoped) {
            // The class before "::", read back from the word's start.
            std::size_t k = start;
            while (k > 0 && (s[k - 1] == ':' || std::isspace(static_cast<unsigned char>(s[k - 1])))) --k;
            std::size_t classStart = k;
            while (classStart > 0 && isIdentifierChar(s[classStart - 1])) --classStart;
            qualified = s.substr(classStart, k - classStart) + "::" + word;
        }
        before = std::string(1, word.back());
        if (j >= s.size() || s[j] != '(') continue;
        // A setter is called on another widget or on the widget itself.
        const bool sink = (!scoped && kTextSetters.count(word)) || (!member && !scoped && kTextWidgets.count(word)) ||
                          (scoped && kMessages.count(qualified));
        if (sink) collectArguments(s, j, QString::fromStdString(scoped ? qualified : word), word == "addItem", found);
    }
    return found;
}

}  // namespace morvane::test

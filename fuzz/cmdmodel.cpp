#include "cmdmodel.h"

namespace {

// Takes a line; gives it after the expansion of "%": "%%" is one "%", and a lone "%" starts
// an expansion, which the model does not allow (nothing is given).
std::optional<std::string> expandpercent(std::string_view line) {
    std::string expanded;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') {
            expanded += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '%') {
            expanded += '%';
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return expanded;
}

bool separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

bool operatorcharacter(char c) {
    return std::string_view("&|<>()^").find(c) != std::string_view::npos;
}

} // namespace

std::optional<std::vector<CopyWord>> copywords(std::string_view line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return std::nullopt;
    const std::optional<std::string> expanded = expandpercent(line);
    if (!expanded)
        return std::nullopt;
    std::vector<CopyWord> words;
    std::string word;
    bool quoted = false, inword = false;
    const auto endword = [&] {
        if (inword)
            words.push_back({word, false});
        word.clear();
        inword = false;
    };
    for (const char c : *expanded) {
        if (c == '"') {
            quoted = !quoted;
            inword = true;
        } else if (c == '*' || c == '?' || (!quoted && operatorcharacter(c))) {
            return std::nullopt;
        } else if (!quoted && separator(c)) {
            endword();
        } else if (!quoted && c == '+') {
            endword();
            words.push_back({"+", true});
        } else {
            word += c;
            inword = true;
        }
    }
    if (quoted)
        return std::nullopt;
    endword();
    return words;
}

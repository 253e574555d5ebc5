// A small model of how the Windows command interpreter reads the join batch file's lines.
#include "cmdmodel.h"

namespace {

// Takes a line; gives it after the expansion of "%": "%%" is one "%", and a lone "%" starts
// an expansion, which the model does not allow (nothing is given).
std::optional<std::string> expand_percent(std::string_view line) {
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

bool operator_character(char c) {
    return std::string_view("&|<>()^").find(c) != std::string_view::npos;
}

// Takes a line; gives true when it holds a control or non-ASCII byte.
bool has_control_or_non_ascii(std::string_view line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return true;
    return false;
}

// Takes an expanded line; gives the positions of the operator characters outside quotes,
// or nothing when a quote is left open.
std::optional<std::vector<std::size_t>> operators_outside_quotes(std::string_view line) {
    std::vector<std::size_t> positions;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && operator_character(line[i]))
            positions.push_back(i);
    }
    if (quoted)
        return std::nullopt;
    return positions;
}

// Takes a line after the expansion of "%"; gives its words as copy_words does.
std::optional<std::vector<copy_word>> words_after_expansion(std::string_view expanded) {
    std::vector<copy_word> words;
    std::string word;
    bool quoted = false, in_word = false;
    const auto end_word = [&] {
        if (in_word)
            words.push_back({word, false});
        word.clear();
        in_word = false;
    };
    for (const char c : expanded) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == '*' || c == '?' || (!quoted && operator_character(c))) {
            return std::nullopt;
        } else if (!quoted && separator(c)) {
            end_word();
        } else if (!quoted && c == '+') {
            end_word();
            words.push_back({"+", true});
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted)
        return std::nullopt;
    end_word();
    return words;
}

} // namespace

std::optional<exist_stop_line> read_exist_stop(std::string_view line) {
    if (has_control_or_non_ascii(line))
        return std::nullopt;
    const std::optional<std::string> expanded = expand_percent(line);
    if (!expanded)
        return std::nullopt;
    const std::string_view text = *expanded;
    const auto operators = operators_outside_quotes(text);
    // Exactly "(", "&" and ")", the last ending the line.
    if (!operators || operators->size() != 3 || text[(*operators)[0]] != '(' ||
        text[(*operators)[1]] != '&' || (*operators)[2] + 1 != text.size() || text.back() != ')')
        return std::nullopt;
    const std::size_t open = (*operators)[0], amp = (*operators)[1];
    const std::string_view head = text.substr(0, open);
    const std::string_view block = text.substr(open + 1, amp - open - 1);
    if (!head.starts_with("@if exist ") || !block.starts_with("echo ") ||
        text.substr(amp + 1, text.size() - amp - 2) != " goto :eof")
        return std::nullopt;
    const auto words = words_after_expansion(head.substr(1));
    if (!words || words->size() != 3 || (*words)[2].plus)
        return std::nullopt;
    return exist_stop_line{(*words)[2].text, std::string(block.substr(5))};
}

std::optional<std::vector<copy_word>> copy_words(std::string_view line) {
    if (has_control_or_non_ascii(line))
        return std::nullopt;
    const std::optional<std::string> expanded = expand_percent(line);
    if (!expanded)
        return std::nullopt;
    return words_after_expansion(*expanded);
}

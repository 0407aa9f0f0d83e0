/*
 * Turns the idle-quit rules into lines of text and back. The map sorts the identifiers and holds
 * each one once, so equal rules give equal text. A malformed line is dropped by itself and the
 * other lines still count.
 */
#include "CorvellaCore/Memory/IdleQuit.h"

#include "CorvellaCore/Domain/NumberText.h"

#include <vector>

namespace corvella::IdleQuit {

namespace {

std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        // Without a further separator, end is the text size, so this step moves start past it and
        // ends the loop.
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::string encode(const std::map<std::string, std::int64_t>& rules) {
    std::string text;
    for (const auto& [identifier, minutes] : rules) {
        if (!text.empty())
            text += '\n';
        text += identifier;
        text += '=';
        text += NumberText::formatInteger(minutes);
    }
    return text;
}

std::map<std::string, std::int64_t> decode(std::string_view text) {
    std::map<std::string, std::int64_t> rules;
    for (std::string_view line : nonEmptyPieces(text, '\n')) {
        std::vector<std::string_view> pieces = nonEmptyPieces(line, '=');
        // "a==5" leaves two pieces and gives 5 minutes for "a", while "a=b=5" leaves three and is
        // skipped.
        if (pieces.size() != 2)
            continue;
        std::optional<std::int64_t> minutes = NumberText::parseInteger(pieces[1]);
        if (!minutes || *minutes < 1)
            continue;
        rules[std::string(pieces[0])] = *minutes;
    }
    return rules;
}

} // namespace corvella::IdleQuit

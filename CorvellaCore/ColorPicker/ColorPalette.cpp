/*
 * Keeps a palette's colors distinct and turns the palette into CSS, Tailwind, Swift or JSON text.
 * For the first three, the free-form name goes through words(), which reduces it to ASCII words,
 * and then through slug() or identifier(), which join those words in the style of the target
 * language; exportText() appends a number counted from 1 to each variable. JSON keeps the name as
 * it is, escaped by jsonStringLiteral(). Identifiers are made by makeId() and brought to one
 * spelling by canonicalId(), so that equal UUIDs are also equal strings.
 */
#include "CorvellaCore/ColorPicker/ColorPalette.h"

#include "CorvellaCore/Domain/Error.h"
#include "CorvellaCore/Domain/LineList.h"

#include <nlohmann/json.hpp>
#include <sys/random.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

namespace corvella {

namespace {

// Plain range tests keep the answer independent of the locale, and no byte of a multi-byte UTF-8
// character passes as a letter.
bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), asciiLower);
    return text;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text; otherwise replacing "/" by "\/" would find its
    // own slash forever. For the same reason `from` must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Removes diacritics: decomposes, drops the combining marks and composes again.
std::string foldDiacritics(const std::string& text) {
    // Each thread builds its own transliterator on first use, so calls need no lock. A failed
    // creation is kept as null and not tried again on that thread.
    thread_local std::unique_ptr<icu::Transliterator> folding = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    // Without folding, words() treats the bytes of an accented letter as a break, so "Café" yields
    // "Caf" instead of "Cafe".
    if (!folding)
        return text;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    folding->transliterate(unicode);
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::string slug(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty())
            text += '-';
        text += lowercased(word);
    }
    return text;
}

// Only the first word is lower-cased whole; later ones get an upper-case first letter and keep the
// rest, so {"Warm", "sunSET"} becomes "warmSunSET".
std::string identifier(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0) {
            text += lowercased(words[i]);
        } else if (!words[i].empty()) {
            text += asciiUpper(words[i].front());
            text += words[i].substr(1);
        }
    }
    // The color's number is appended directly, so the underscore keeps the two numbers apart:
    // "Blue 2" gives "blue2_1", not "blue21", which is also color 21 of a palette named "Blue".
    if (!text.empty() && isAsciiDigit(text.back()))
        text += '_';
    return text;
}

} // namespace

ColorPalette::ColorPalette(std::string id, std::string name, const std::vector<PickedColor>& colors)
    : id(std::move(id)), name(std::move(name)) {
    // In this body `colors` is the parameter; the member starts empty and is filled by add().
    for (const PickedColor& color : colors)
        add(color);
}

bool ColorPalette::contains(const PickedColor& color) const {
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

void ColorPalette::add(const PickedColor& color) {
    if (!contains(color))
        colors.push_back(color);
}

void ColorPalette::remove(const PickedColor& color) {
    std::erase(colors, color);
}

std::vector<std::string> ColorPalette::words(std::string_view name) {
    std::string text(name);
    // These letters have no Unicode decomposition into a base letter and a mark, so the folding
    // below would leave them whole and they would split the word.
    replaceAll(text, "đ", "d");
    replaceAll(text, "Đ", "D");
    text = foldDiacritics(text);

    std::vector<std::string> result;
    std::string current;
    for (const char c : text) {
        if (isAsciiLetterOrDigit(c)) {
            current += c;
        } else if (!current.empty()) {
            // Only non-empty runs are stored, so neighboring separators add nothing: "Été --
            // 2024!" gives "Ete" and "2024".
            result.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is emptied before the next word.
            current.clear();
        }
    }
    if (!current.empty())
        result.push_back(std::move(current));
    // The empty test must come first, since front() needs an element. "2024 reds" becomes
    // "palette", "2024", "reds", because a Swift identifier cannot begin with a digit.
    if (result.empty() || isAsciiDigit(result.front().front()))
        result.insert(result.begin(), "palette");
    return result;
}

std::string ColorPalette::exportText(PaletteExportFormat format) const {
    std::vector<std::string> lines;
    switch (format) {
    case PaletteExportFormat::css:
    case PaletteExportFormat::tailwind: {
        const bool isCss = format == PaletteExportFormat::css;
        // For "Warm Sunset" the first variable is --warm-sunset-1 in CSS and --color-warm-sunset-1
        // in Tailwind, whose color utilities are generated from the --color- names.
        const std::string prefix = (isCss ? "  --" : "  --color-") + slug(words(name)) + "-";
        lines.push_back(isCss ? ":root {" : "@theme {");
        for (std::size_t i = 0; i < colors.size(); ++i)
            lines.push_back(prefix + std::to_string(i + 1) + ": " + colors[i].hex() + ";");
        lines.push_back("}");
        break;
    }
    case PaletteExportFormat::swiftUI: {
        const std::string base = identifier(words(name));
        lines = {"import SwiftUI", "", "extension Color {"};
        for (std::size_t i = 0; i < colors.size(); ++i)
            lines.push_back("    static let " + base + std::to_string(i + 1) + " = " +
                            colors[i].string(ColorFormat::swiftUI));
        lines.push_back("}");
        break;
    }
    case PaletteExportFormat::json: {
        lines = {"{", "  \"name\": " + jsonStringLiteral(name) + ",", "  \"colors\": ["};
        // The colors form a single entry of `lines`, because JSON allows no comma after the last
        // one. A palette without colors leaves an empty line between the brackets, which is still
        // valid JSON.
        std::string colorLines;
        for (std::size_t i = 0; i < colors.size(); ++i) {
            if (i > 0)
                colorLines += ",\n";
            colorLines += "    \"" + colors[i].hex() + "\"";
        }
        lines.push_back(colorLines);
        lines.push_back("  ]");
        lines.push_back("}");
        break;
    }
    }
    return LineList::join(lines);
}

std::string ColorPalette::makeId() {
    std::array<unsigned char, 16> bytes{};
    // The kernel's random source; a read of 16 bytes is never cut short once it is ready, but an
    // interruption by a signal is tried again.
    ssize_t read = -1;
    do
        read = getrandom(bytes.data(), bytes.size(), 0);
    while (read < 0 && errno == EINTR);
    // A failed read ends here rather than yielding an identifier made of the zeros the array
    // started with.
    if (read != static_cast<ssize_t>(bytes.size()))
        throw Error("Could not make a new palette identifier.");
    // The high half of byte 6 holds the version, 4, and the top two bits of byte 8 the variant,
    // binary 10: 0xAB becomes 0x4B in the first, 0xFF becomes 0xBF in the second.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits per byte put the hyphens after 8, 12, 16 and 20 digits, the 8-4-4-4-12
        // grouping canonicalId() expects.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::optional<std::string> ColorPalette::canonicalId(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    std::string result;
    result.reserve(36);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Text offsets, hyphens included. The version and variant digits are not checked, so any
        // UUID version is accepted.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            result += c;
            continue;
        }
        const bool isHex = isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!isHex)
            return std::nullopt;
        result += asciiUpper(c);
    }
    return result;
}

std::string jsonStringLiteral(std::string_view text) {
    std::string literal;
    try {
        // It is dump() that checks the encoding and throws on invalid UTF-8; it also adds the
        // quotes and escapes.
        literal = nlohmann::json(std::string(text)).dump();
    } catch (const nlohmann::json::exception&) {
        return "\"\"";
    }
    // dump() leaves "/" as it is, so each slash gets exactly one backslash here.
    replaceAll(literal, "/", "\\/");
    return literal;
}

} // namespace corvella

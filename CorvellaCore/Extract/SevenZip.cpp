#include "CorvellaCore/Extract/SevenZip.h"

#include <algorithm>
#include <charconv>
#include <regex>
#include <string_view>

namespace corvella::SevenZip {

namespace {

constexpr std::string_view linkMarker = "Dangerous link ";
constexpr std::string_view ignoredMarker = " was ignored : ";
constexpr std::string_view itemSeparator = " : ";

// Splits at every newline character: LF, VT, FF, CR, CR LF, NEL, LS and PS; empty lines dropped.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::string current;
    const auto flush = [&] {
        if (!current.empty())
            result.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            flush();
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            flush();
            i += 1;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            flush();
            i += 2;
        } else {
            current.push_back(text[i]);
        }
    }
    flush();
    return result;
}

std::string trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

bool contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

bool isRefusedLink(std::string_view line) {
    return contains(line, linkMarker) && contains(line, ignoredMarker);
}

const std::regex& progressPattern() {
    static const std::regex pattern(R"(\s*(\d{1,3})%(?:\s+\d+)?(?:\s+-\s+(.+?))?\s*)");
    return pattern;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of one error line that is 7-Zip's own wording. 7-Zip names archives and entries in the
// same text ("ERROR: Data Error : <entry>", "ERROR: <archive>", "Path = <archive>", progress
// lines ending in an entry name), and those names are chosen by whoever made the archive; the
// failure markers are looked for only in the wording, never in a name.
struct Message {
    std::string text;
    std::string item;      // the entry or path the message is about, when it names one
    bool prefixed = false; // "ERROR: ..." and its kin: the text is only the wording
    bool header = false;   // "ERROR: <archive path>": names the archive, says nothing itself
};

// The ways 7-Zip names the archive it was given. `paths` for a header line: each path and its file
// name. `names` for the line after a header: those, and for a numbered volume ("x.7z.001") the
// name of its set ("x.7z").
struct ArchiveNames {
    std::vector<std::string> paths;
    std::vector<std::string> names;

    explicit ArchiveNames(const std::vector<std::string>& archivePaths) {
        for (const std::string& path : archivePaths) {
            const std::string name = lastPathComponent(path);
            for (const std::string& spelling : {trimmed(path), trimmed(name)}) {
                if (!spelling.empty())
                    paths.push_back(spelling);
            }
            const auto dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0 && dot + 1 < name.size() &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                            [](char c) { return c >= '0' && c <= '9'; }))
                names.push_back(trimmed(name.substr(0, dot)));
        }
        names.insert(names.end(), paths.begin(), paths.end());
    }
    static bool holds(const std::vector<std::string>& list, std::string_view text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    }
};

std::optional<Message> messageOf(const std::string& line, const ArchiveNames& archive) {
    // Progress pieces (split off by backspaces) carry entry names: drop them.
    std::string joined;
    for (const std::string& piece : split(line, "\b")) {
        if (trimmed(piece).empty() || std::regex_match(piece, progressPattern()))
            continue;
        joined += piece;
    }
    const std::string text = trimmed(joined);
    if (text.empty())
        return std::nullopt;

    for (std::string_view prefix : {std::string_view("Open ERROR: "), std::string_view("Open WARNING: ")}) {
        if (text.starts_with(prefix))
            return Message{text.substr(prefix.size()), {}, true};
    }
    for (std::string_view prefix : {std::string_view("ERROR: "), std::string_view("WARNING: ")}) {
        if (!text.starts_with(prefix))
            continue;
        const std::string_view rest = std::string_view(text).substr(prefix.size());
        // The archive's path is compared whole: it may hold " : " or a marker's words.
        if (ArchiveNames::holds(archive.paths, trimmed(rest)))
            return Message{{}, {}, true, true};
        const auto segments = split(rest, itemSeparator);
        Message message{segments[0], {}, true};
        std::size_t next = 1;
        if (next < segments.size() && message.text.starts_with("errno=")) {
            message.text += std::string(itemSeparator) + segments[next++];
        } else if (next < segments.size() && segments[next].starts_with("errno=")) {
            message.text += std::string(itemSeparator) + segments[next++];
            if (next < segments.size())
                message.text += std::string(itemSeparator) + segments[next++];
        }
        for (std::size_t i = next; i < segments.size(); ++i)
            message.item += (i > next ? std::string(itemSeparator) : std::string()) + segments[i];
        return message;
    }
    return Message{text, {}, false};
}

// A marker holds for a prefixed message anywhere in its wording, and for a free-standing line only
// at its start (such lines may also be a bare archive path).
bool holds(const Message& message, std::string_view marker) {
    return message.prefixed ? contains(message.text, marker) : message.text.starts_with(marker);
}

std::string quoted(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    std::string result = "\"";
    for (char c : escaped) {
        if (c == '"')
            result += "\\\"";
        else
            result += c;
    }
    return result + "\"";
}

} // namespace

std::vector<std::string> extractArguments(const std::string& type, const std::string& archive,
                                          const std::string& output, int threads) {
    return {"x",
            "-y",
            "-bso2",
            "-bse2",
            "-bsp1",
            "-snld10",
            "-mmt=" + std::to_string(threads),
            "-t" + type,
            "-o" + output,
            "-xr!__MACOSX",
            "-xr!.DS_Store",
            "--",
            archive};
}

std::vector<std::string> streamArguments(const std::string& type, const std::string& archive) {
    return {"x", "-so", "-bsp2", "-bse2", "-t" + type, "--", archive};
}

std::vector<std::string> tarArguments(const std::string& output) {
    return {"x",       "-si",   "-y",          "-bso0",        "-bsp0",        "-bse2",
            "-snld10", "-ttar", "-o" + output, "-xr!__MACOSX", "-xr!.DS_Store"};
}

int threads(std::uint64_t physicalMemory, int cores) {
    const std::int64_t perMemory = static_cast<std::int64_t>(physicalMemory >> 32);
    return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(cores, perMemory)));
}

std::optional<SevenZipProgress> progress(const std::string& text) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (c == '\b' || c == '\r' || c == '\n') {
            if (!current.empty())
                pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        pieces.push_back(std::move(current));

    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        std::smatch match;
        if (!std::regex_match(*piece, match, progressPattern()))
            continue;
        int percent = 0;
        const std::string digits = match[1].str();
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), percent);
        if (error != std::errc() || end != digits.data() + digits.size())
            continue;
        SevenZipProgress result{std::min(percent, 100), std::nullopt};
        if (match[2].matched)
            result.item = match[2].str();
        return result;
    }
    return std::nullopt;
}

bool asksForPassword(const std::string& text) {
    return contains(text, "Enter password");
}

std::optional<ExtractFailure> failure(std::int32_t status, const std::string& standardError,
                                      const std::vector<std::string>& archivePaths) {
    if (status == 0 || status == 1)
        return std::nullopt;
    std::string errorText;
    for (const std::string& line : lines(standardError)) {
        if (isRefusedLink(line))
            continue;
        if (!errorText.empty())
            errorText += "\n";
        errorText += line;
    }
    if (status == 2 && !skippedLinks(standardError).empty() && !contains(errorText, "ERROR: "))
        return std::nullopt;
    return failure(errorText, archivePaths);
}

ExtractFailure failure(const std::string& text, const std::vector<std::string>& archivePaths) {
    const std::vector<std::string> all = lines(text);
    const ArchiveNames archive(archivePaths);
    std::vector<Message> messages;
    bool afterHeader = false;
    for (const std::string& line : all) {
        auto message = messageOf(line, archive);
        if (!message)
            continue;
        // A header is followed by the archive's name on a line of its own.
        const bool namesArchive =
            afterHeader && !message->prefixed && ArchiveNames::holds(archive.names, message->text);
        afterHeader = message->header;
        if (!message->header && !namesArchive)
            messages.push_back(std::move(*message));
    }
    const auto any = [&](auto&& test) { return std::any_of(messages.begin(), messages.end(), test); };

    if (any([](const Message& m) {
            return m.prefixed ? contains(m.text, "Wrong password")
                              : m.text.starts_with("Cannot open encrypted archive. Wrong password?");
        }))
        return ExtractFailure::wrongPassword();
    for (const Message& m : messages) {
        if (m.prefixed && m.text == "Missing volume")
            return ExtractFailure::missingPart(lastPathComponent(m.item));
        if (!m.prefixed && m.text.starts_with("Missing volume : "))
            return ExtractFailure::missingPart(lastPathComponent(m.text.substr(17)));
    }
    for (std::string_view marker : {"errno=28", "No space left"}) {
        if (any([&](const Message& m) { return holds(m, marker); }))
            return ExtractFailure::noSpace();
    }
    for (std::string_view marker :
         {"Cannot open the file as", "Can not open the file as", "Unsupported archive type"}) {
        if (any([&](const Message& m) { return holds(m, marker); }))
            return ExtractFailure::notAnArchive();
    }
    for (std::string_view marker :
         {"Data Error", "CRC Failed", "Headers Error", "Unexpected end of archive"}) {
        if (any([&](const Message& m) { return holds(m, marker); }))
            return ExtractFailure::damaged();
    }
    std::string last;
    for (const std::string& line : all) {
        std::string candidate = trimmed(line);
        if (!candidate.empty() && candidate != "ERROR:" && candidate != "ERRORS:")
            last = std::move(candidate);
    }
    return ExtractFailure::other(last);
}

std::vector<std::string> skippedLinks(const std::string& standardError) {
    std::vector<std::string> paths;
    for (const std::string& line : lines(standardError)) {
        if (!isRefusedLink(line))
            continue;
        const std::string_view rest =
            std::string_view(line).substr(line.find(ignoredMarker) + ignoredMarker.size());
        const auto last = rest.rfind(itemSeparator);
        if (last == std::string_view::npos)
            continue;
        paths.emplace_back(rest.substr(0, last));
    }
    return paths;
}

std::string sandboxProfile(const std::string& helper, const std::vector<std::string>& readable,
                           const std::optional<std::string>& writable) {
    std::string readList = "(literal " + quoted(helper) + ")";
    for (const std::string& path : readable)
        readList += " (literal " + quoted(path) + ")";
    std::string profile =
        "(version 1)\n"
        "(deny default)\n"
        "(allow process-exec (literal " +
        quoted(helper) +
        "))\n"
        "(allow file-read* (literal \"/\") (subpath \"/System\") (subpath \"/usr/lib\") "
        "(subpath \"/private/var/db/dyld\") (literal \"/dev/null\") (literal \"/dev/urandom\") "
        "(literal \"/dev/random\"))\n"
        "(allow file-read* " +
        readList +
        ")\n"
        "(allow file-read-metadata)\n"
        "(allow sysctl-read)";
    if (writable)
        profile += "\n(allow file-read* file-write* (subpath " + quoted(*writable) + "))";
    return profile;
}

} // namespace corvella::SevenZip

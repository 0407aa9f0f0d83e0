#include "CorvellaCore/Extract/SevenZip.h"

#include "CorvellaCore/Extract/LeftOutNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvella::SevenZip {

namespace {

constexpr std::string_view linkMarker = "Dangerous link ";
constexpr std::string_view ignoredMarker = " was ignored : ";
constexpr std::string_view itemSeparator = " : ";

// The length of the newline character at `at`: LF, VT, FF, CR (a CR LF counts as one), NEL, LS
// and PS; 0 when there is none.
std::size_t breakAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned c = byte(at);
    if (c == '\r')
        return byte(at + 1) == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f')
        return 1;
    if (c == 0xC2 && byte(at + 1) == 0x85)
        return 2;
    if (c == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9))
        return 3;
    return 0;
}

// Splits at every newline character (see `breakAt`); empty lines dropped.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = breakAt(text, i)) {
            if (i > start)
                result.emplace_back(text.substr(start, i - start));
            i += length;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        result.emplace_back(text.substr(start));
    return result;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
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

// White space as 7-Zip's progress lines use it: space, tab and the line-ending characters.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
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

// The last component of a path; none (empty) when the path is nothing but slashes.
std::string lastPathComponent(std::string path) {
    while (!path.empty() && path.back() == '/')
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
};

// The ways 7-Zip names the archive it was given, as it prints them. `paths` for a line that names
// the archive after a prefix ("ERROR: ", "Path = ", …): each path and its file name. `names` for
// the line after an "ERROR: " header: those, and for a numbered volume ("x.7z.001") the name of
// its set ("x.7z"). Longest first, so that a spelling is never cut short by a shorter one.
struct ArchiveNames {
    std::vector<std::string> paths;
    std::vector<std::string> names;

    explicit ArchiveNames(const std::vector<std::string>& archivePaths) {
        const auto add = [](std::vector<std::string>& list, const std::string& raw) {
            const std::string printed = printedPath(raw);
            for (std::string spelling : {printed, trimmed(printed)}) {
                if (!spelling.empty() && std::find(list.begin(), list.end(), spelling) == list.end())
                    list.push_back(std::move(spelling));
            }
        };
        for (const std::string& path : archivePaths) {
            const std::string name = lastPathComponent(path);
            add(paths, path);
            add(paths, name);
            const auto dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0 && dot + 1 < name.size() &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(), isDigit))
                add(names, name.substr(0, dot));
        }
        for (const std::string& path : paths) {
            if (std::find(names.begin(), names.end(), path) == names.end())
                names.push_back(path);
        }
        const auto longestFirst = [](const std::string& a, const std::string& b) {
            return a.size() > b.size();
        };
        std::stable_sort(paths.begin(), paths.end(), longestFirst);
        std::stable_sort(names.begin(), names.end(), longestFirst);
    }
};

// One line of 7-Zip's error text. A line that names the archive is read whole, line breaks and
// all, since 7-Zip prints the path's own line breaks as they are.
struct Line {
    enum class Naming {
        none,
        header,  // "ERROR: <archive>" or "WARNING: <archive>": a message about the archive follows
        archive, // "Extracting archive: <archive>", "Path = <archive>", or the name after a header
    };
    std::string text;
    Naming naming = Naming::none;
};

// The length of a line that names the archive starting at `at` (the start of a line or of a
// piece after a backspace), through the end of the path and any spaces after it; 0 when the line
// says something else. A bare name counts only right after a header.
std::size_t namingAt(std::string_view text, std::size_t at, const ArchiveNames& archive, bool afterHeader,
                     Line::Naming& kind) {
    struct Prefix {
        std::string_view text;
        Line::Naming kind;
    };
    static constexpr std::array<Prefix, 4> prefixes{{{"ERROR: ", Line::Naming::header},
                                                     {"WARNING: ", Line::Naming::header},
                                                     {"Extracting archive: ", Line::Naming::archive},
                                                     {"Path = ", Line::Naming::archive}}};
    // The spelling stands alone on its line: only spaces follow it before a line break.
    const auto endsLine = [&](std::size_t from) -> std::size_t {
        while (from < text.size() && isBlank(text[from]))
            ++from;
        return from == text.size() || breakAt(text, from) ? from : 0;
    };
    const auto spelledAt = [&](std::size_t from, const std::vector<std::string>& spellings) -> std::size_t {
        for (const std::string& spelling : spellings) {
            if (text.substr(from).starts_with(spelling)) {
                if (const std::size_t end = endsLine(from + spelling.size()))
                    return end;
            }
        }
        return 0;
    };
    std::size_t start = at;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    for (std::size_t from : {start, at}) {
        for (const Prefix& prefix : prefixes) {
            if (!text.substr(from).starts_with(prefix.text))
                continue;
            if (const std::size_t end = spelledAt(from + prefix.text.size(), archive.paths)) {
                kind = prefix.kind;
                return end - at;
            }
        }
        if (afterHeader) {
            if (const std::size_t end = spelledAt(from, archive.names)) {
                kind = Line::Naming::archive;
                return end - at;
            }
        }
        if (start == at)
            break;
    }
    return 0;
}

// Splits the error text into lines (at every newline character, empty lines dropped), keeping each
// line that names the archive whole.
std::vector<Line> readLines(std::string_view text, const ArchiveNames& archive) {
    std::vector<Line> result;
    std::string current;
    bool afterHeader = false;
    const auto flush = [&] {
        if (!trimmed(current).empty()) {
            result.push_back({std::move(current), Line::Naming::none});
            afterHeader = false;
        }
        current.clear();
    };
    bool pieceStart = true;
    for (std::size_t i = 0; i < text.size();) {
        Line::Naming kind = Line::Naming::none;
        if (pieceStart) {
            if (const std::size_t length =
                    namingAt(text, i, archive, afterHeader && trimmed(current).empty(), kind)) {
                flush();
                result.push_back({std::string(text.substr(i, length)), kind});
                afterHeader = kind == Line::Naming::header;
                i += length;
                pieceStart = false;
                continue;
            }
        }
        if (const std::size_t length = breakAt(text, i)) {
            flush();
            i += length;
            pieceStart = true;
            continue;
        }
        current.push_back(text[i]);
        pieceStart = text[i] == '\b';
        ++i;
    }
    flush();
    return result;
}

std::optional<Message> messageOf(const std::string& line) {
    // Progress pieces (split off by backspaces) carry entry names: drop them.
    std::string joined;
    for (const std::string& piece : split(line, "\b")) {
        if (trimmed(piece).empty() || progressLine(piece))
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

ExtractFailure classify(const std::vector<Line>& all, bool askedForPassword) {
    std::vector<Message> messages;
    for (const Line& line : all) {
        if (line.naming != Line::Naming::none)
            continue;
        if (auto message = messageOf(line.text))
            messages.push_back(std::move(*message));
    }
    const auto any = [&](auto&& test) { return std::any_of(messages.begin(), messages.end(), test); };

    // A wrong password is an answer to a password 7-Zip asked for: without a prompt the words can
    // only come from a name or a comment inside the archive.
    if (askedForPassword && any([](const Message& m) {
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
    // An archive that ends early, or whose headers fail, cannot be opened either; but 7-Zip found
    // one of the kind there, cut or damaged, and says so.
    const bool cutOrBroken = any(
        [](const Message& m) { return holds(m, "Unexpected end of archive") || holds(m, "Headers Error"); });
    for (std::string_view marker :
         {"Cannot open the file as", "Can not open the file as", "Unsupported archive type"}) {
        if (any([&](const Message& m) { return holds(m, marker); }))
            return cutOrBroken ? ExtractFailure::damaged() : ExtractFailure::notAnArchive();
    }
    for (std::string_view marker :
         {"Data Error", "CRC Failed", "Headers Error", "Unexpected end of archive"}) {
        if (any([&](const Message& m) { return holds(m, marker); }))
            return ExtractFailure::damaged();
    }
    std::string last;
    for (const Line& line : all) {
        for (const std::string& piece : lines(line.text)) {
            std::string candidate = trimmed(piece);
            if (!candidate.empty() && candidate != "ERROR:" && candidate != "ERRORS:")
                last = std::move(candidate);
        }
    }
    return ExtractFailure::other(last);
}

} // namespace

std::vector<std::string> extractArguments(const std::string& type, const std::string& archive,
                                          const std::string& output, int threads) {
    std::vector<std::string> arguments{
        "x",         "-y",         "-bso2", "-bse2", "-bsp1", "-snld10", "-mmt=" + std::to_string(threads),
        "-t" + type, "-o" + output};
    for (const std::string_view name : leftOutNames)
        arguments.push_back("-xr!" + std::string(name));
    arguments.insert(arguments.end(), {"--", archive});
    return arguments;
}

std::vector<std::string> listArguments(const std::string& type, const std::string& archive) {
    return {"l", "-slt", "-bse2", "-bsp0", "-t" + type, "--", archive};
}

std::vector<std::string> streamArguments(const std::string& type, const std::string& archive) {
    return {"x", "-so", "-bsp2", "-bse2", "-t" + type, "--", archive};
}

std::vector<std::string> tarArguments(const std::string& output) {
    std::vector<std::string> arguments{"x",     "-si",     "-y",    "-bso0",      "-bsp0",
                                       "-bse2", "-snld10", "-ttar", "-o" + output};
    for (const std::string_view name : leftOutNames)
        arguments.push_back("-xr!" + std::string(name));
    return arguments;
}

bool listsFormat(std::string_view information, std::string_view format) {
    bool inFormats = false;
    for (const std::string& line : lines(information)) {
        const std::string text = trimmed(line);
        if (text.ends_with(':') && text.find(' ') == std::string::npos) {
            inFormats = text == "Formats:";
            continue;
        }
        if (!inFormats)
            continue;
        // The number of the library that brings the format where 7-Zip loads its formats from
        // libraries (as Debian's 7z does from 7z.so), its columns of flags (dots and letters, one
        // column more in some versions), the format's name, its extensions and its signature,
        // apart by spaces. No format's name holds a dot.
        std::string_view rest = text;
        const auto nextWord = [&rest] {
            const auto start = rest.find_first_not_of(" \t");
            if (start == std::string_view::npos)
                return std::string_view();
            rest.remove_prefix(start);
            const auto word = rest.substr(0, rest.find_first_of(" \t"));
            rest.remove_prefix(word.size());
            return word;
        };
        std::string_view word = nextWord();
        if (!word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos)
            word = nextWord();
        while (word.find('.') != std::string_view::npos)
            word = nextWord();
        if (!word.empty() && word == format)
            return true;
    }
    return false;
}

bool listsCodec(std::string_view information, std::string_view codec) {
    bool inCodecs = false;
    for (const std::string& line : lines(information)) {
        const std::string text = trimmed(line);
        if (text.ends_with(':') && text.find(' ') == std::string::npos) {
            inCodecs = text == "Codecs:";
            continue;
        }
        // The library's number, flags, the codec's identifier and its name last.
        const auto nameStart = text.find_last_of(" \t");
        if (inCodecs && nameStart != std::string::npos && std::string_view(text).substr(nameStart + 1) == codec)
            return true;
    }
    return false;
}

int threads(std::uint64_t physicalMemory, int cores) {
    const std::int64_t perMemory = static_cast<std::int64_t>(physicalMemory >> 32);
    return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(cores, perMemory)));
}

std::optional<SevenZipProgress> progressLine(std::string_view piece) {
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        const std::size_t from = at;
        while (at < piece.size() && isSpace(piece[at]))
            ++at;
        return at - from;
    };
    skipSpaces();
    const std::size_t digitsStart = at;
    while (at < piece.size() && isDigit(piece[at]) && at - digitsStart < 4)
        ++at;
    const std::size_t digits = at - digitsStart;
    if (digits == 0 || digits > 3 || at == piece.size() || piece[at] != '%')
        return std::nullopt;
    int percent = 0;
    for (std::size_t i = digitsStart; i < digitsStart + digits; ++i)
        percent = percent * 10 + (piece[i] - '0');
    SevenZipProgress result{std::min(percent, 100), std::nullopt};
    ++at;

    // Whatever follows is spaces, an optional file count, an optional " - " with the item, and
    // spaces; the item is everything after the dash's spaces up to the trailing spaces.
    const auto restIsSpace = [&](std::size_t from) {
        return std::all_of(piece.begin() + static_cast<std::ptrdiff_t>(from), piece.end(), isSpace);
    };
    // The item part at `from` (spaces, "-", spaces, the item): its text, or none when it is not one.
    const auto itemAt = [&](std::size_t from) -> std::optional<std::string> {
        std::size_t i = from;
        while (i < piece.size() && isSpace(piece[i]))
            ++i;
        if (i == from || i == piece.size() || piece[i] != '-')
            return std::nullopt;
        const std::size_t afterDash = ++i;
        while (i < piece.size() && isSpace(piece[i]))
            ++i;
        if (i == afterDash)
            return std::nullopt;
        std::size_t end = piece.size();
        while (end > i && isSpace(piece[end - 1]))
            --end;
        if (end > i) {
            const std::string_view item = piece.substr(i, end - i);
            if (item.find_first_of("\r\n") != std::string_view::npos)
                return std::nullopt;
            return std::string(item);
        }
        // Only spaces after the dash: the item is the last of them that is not a line break, and
        // at least one space stays before it.
        for (std::size_t last = piece.size(); last-- > afterDash + 1;) {
            if (!isLineEnd(piece[last]))
                return std::string(1, piece[last]);
        }
        return std::nullopt;
    };
    if (restIsSpace(at))
        return result;
    // A file count: spaces, then digits that end the piece or are followed by spaces.
    std::size_t count = at;
    while (count < piece.size() && isSpace(piece[count]))
        ++count;
    const std::size_t countDigits = count;
    while (count < piece.size() && isDigit(piece[count]))
        ++count;
    if (count > at && countDigits > at && count > countDigits) {
        if (restIsSpace(count))
            return result;
        if (auto item = itemAt(count)) {
            result.item = std::move(item);
            return result;
        }
    }
    if (auto item = itemAt(at)) {
        result.item = std::move(item);
        return result;
    }
    return std::nullopt;
}

std::optional<SevenZipProgress> progress(std::string_view text) {
    // The newest piece first: pieces are separated by backspaces and line breaks.
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end;
        while (start > 0 && text[start - 1] != '\b' && text[start - 1] != '\r' && text[start - 1] != '\n')
            --start;
        if (start < end) {
            if (auto value = progressLine(text.substr(start, end - start)))
                return value;
        }
        end = start > 0 ? start - 1 : 0;
    }
    return std::nullopt;
}

bool asksForPassword(const std::string& text) {
    return contains(text, "Enter password");
}

std::string decoded(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // The sequence's length and the range of its second byte (which rules out overlong forms,
        // surrogates and values above U+10FFFF); later bytes are 0x80 to 0xBF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (length == 0) {
            text += replacement;
            ++i;
            continue;
        }
        // The longest valid start of the sequence is replaced as one.
        std::size_t valid = 1;
        while (valid < length && i + valid < bytes.size()) {
            const unsigned char next = at(i + valid);
            const bool fits = valid == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
            if (!fits)
                break;
            ++valid;
        }
        if (valid == length)
            text.append(bytes.substr(i, length));
        else
            text += replacement;
        i += valid;
    }
    return text;
}

std::string printedPath(std::string_view path) {
    std::string printed(path);
    std::replace(printed.begin(), printed.end(), '\n', '_');
    return decoded(printed);
}

std::optional<ExtractFailure> failure(std::int32_t status, const std::string& standardError,
                                      const std::vector<std::string>& archivePaths, bool askedForPassword) {
    if (status == 0 || status == 1)
        return std::nullopt;
    std::vector<Line> all = readLines(standardError, ArchiveNames(archivePaths));
    std::erase_if(
        all, [](const Line& line) { return line.naming == Line::Naming::none && isRefusedLink(line.text); });
    const bool saysError =
        std::any_of(all.begin(), all.end(), [](const Line& line) { return contains(line.text, "ERROR: "); });
    if (status == 2 && !skippedLinks(standardError).empty() && !saysError)
        return std::nullopt;
    return classify(all, askedForPassword);
}

ExtractFailure failure(const std::string& text, const std::vector<std::string>& archivePaths,
                       bool askedForPassword) {
    return classify(readLines(text, ArchiveNames(archivePaths)), askedForPassword);
}

std::vector<std::vector<std::string>> skippedLinks(const std::string& standardError) {
    std::vector<std::vector<std::string>> links;
    for (const std::string& line : lines(standardError)) {
        if (!isRefusedLink(line))
            continue;
        const std::string_view rest =
            std::string_view(line).substr(line.find(ignoredMarker) + ignoredMarker.size());
        std::vector<std::string> paths;
        for (auto at = rest.find(itemSeparator); at != std::string_view::npos;
             at = rest.find(itemSeparator, at + 1))
            paths.emplace_back(rest.substr(0, at));
        if (!paths.empty())
            links.push_back(std::move(paths));
    }
    return links;
}

std::vector<std::string> confinementArguments(const std::string& helper,
                                              const std::vector<SystemEntry>& system,
                                              const std::vector<std::string>& readable,
                                              const std::optional<std::string>& writable,
                                              const std::vector<std::pair<int, std::string>>& readableFiles) {
    // 7-Zip starts no programs of its own, so it needs no reaper beneath it: it is the first
    // process of its sandbox itself, which saves a process per run.
    std::vector<std::string> arguments{"--die-with-parent", "--new-session", "--unshare-all", "--as-pid-1"};
    const auto under = [](std::string_view path, std::string_view folder) {
        return path.size() > folder.size() && path.starts_with(folder) &&
               (folder.ends_with('/') || path[folder.size()] == '/');
    };
    bool helperInSystem = false;
    for (const SystemEntry& entry : system) {
        if (entry.linkTarget) {
            arguments.insert(arguments.end(), {"--symlink", *entry.linkTarget, entry.path});
        } else {
            arguments.insert(arguments.end(), {"--ro-bind", entry.path, entry.path});
            helperInSystem = helperInSystem || under(helper, entry.path);
        }
    }
    arguments.insert(arguments.end(), {"--dev", "/dev", "--proc", "/proc"});
    const auto bind = [&arguments](const char* option, const std::string& path) {
        arguments.insert(arguments.end(), {option, path, path});
    };
    if (!helperInSystem) {
        // Its folder, for what it may keep beside itself; never the whole root.
        const std::size_t slash = helper.rfind('/');
        bind("--ro-bind", slash == std::string::npos || slash == 0 ? helper : helper.substr(0, slash));
    }
    for (const std::string& path : readable)
        bind("--ro-bind", path);
    for (const auto& [descriptor, path] : readableFiles)
        arguments.insert(arguments.end(), {"--ro-bind-fd", std::to_string(descriptor), path});
    if (writable)
        bind("--bind", *writable);
    arguments.insert(arguments.end(), {"--remount-ro", "/"});
    return arguments;
}

} // namespace corvella::SevenZip

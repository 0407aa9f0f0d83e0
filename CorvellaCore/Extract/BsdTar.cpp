/*
 * Builds the argument list for a bsdtar run and turns the run's standard error into a single
 * failure. Chunks of text enter through append, which cuts them into lines; takeLine then updates
 * the newest entry, a set of flags and the last message. Once the stream ends, finish must be
 * called so that an unterminated last line counts. Only then does failure, given the exit status,
 * see everything that was printed.
 */
#include "CorvellaCore/Extract/BsdTar.h"

#include "CorvellaCore/Extract/LeftOutNames.h"

#include <algorithm>
#include <utility>

namespace corvella::BsdTar {

namespace {

constexpr std::string_view programPrefix = "bsdtar: ";
constexpr std::string_view itemPrefix = "x ";

bool contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> fragments) {
    return std::any_of(fragments.begin(), fragments.end(),
                       [text](std::string_view fragment) { return contains(text, fragment); });
}

} // namespace

std::vector<std::string> extractArguments(const std::string& output) {
    // The -v switch is what makes bsdtar print the "x <name>" lines that ErrorLog reads. The
    // output path is an element of its own, directly after -C.
    std::vector<std::string> arguments{"-x",          "-v",        "-f",         "-",
                                       "-C",          output,      "-o",         "--no-same-permissions",
                                       "--no-xattrs", "--no-acls", "--no-fflags"};
    for (const std::string_view name : leftOutNames) {
        arguments.emplace_back("--exclude");
        arguments.emplace_back(name);
    }
    return arguments;
}

// A line may be spread over several chunks: "x a" followed by "b\n" is taken as the one line "x
// ab". Without a line break, the text waits in partial_ for the next call.
void ErrorLog::append(std::string_view chunk) {
    while (!chunk.empty()) {
        const auto end = chunk.find('\n');
        const std::string_view piece = chunk.substr(0, end);
        // A line longer than any message is an entry's name: only its start is kept.
        if (partial_.size() < longestLine)
            partial_.append(piece.substr(0, longestLine - partial_.size()));
        if (end == std::string_view::npos)
            return;
        // The exchange empties partial_ before the next line starts, which also resets the length
        // limit.
        takeLine(std::exchange(partial_, {}));
        chunk.remove_prefix(end + 1);
    }
}

void ErrorLog::finish() {
    if (!partial_.empty())
        takeLine(std::exchange(partial_, {}));
}

void ErrorLog::takeLine(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return;
    if (line.starts_with(itemPrefix))
        newestItem_ = line.substr(itemPrefix.size());
    const std::string_view text = line;
    // The flags are only set here, not cleared, so one matching line marks the whole run, and one
    // line may set several.
    if (containsAny(text, {"No space left on device", "Disk quota exceeded"}))
        noSpace_ = true;
    if (containsAny(text, {"encryption support unavailable", "Encryption is not supported",
                           "encrypted entries", "Decryption is unsupported"}))
        encrypted_ = true;
    if (contains(text, "solid archive support unavailable"))
        solid_ = true;
    // Matching is case-sensitive, hence both spellings of "damaged". "bsdtar: Header CRC error"
    // contains "CRC error", so it sets this flag as well as refusedHeader_.
    if (containsAny(text, {"Truncated", "CRC error", "Invalid header", "Bad RAR", "Damaged", "damaged",
                           "Invalid", "Premature end", "Path contains '..'", "Path is absolute"}))
        damaged_ = true;
    // Said of the archive, not of an entry, whose name could hold the words.
    if (text.starts_with(programPrefix) && contains(text, "Header CRC error"))
        refusedHeader_ = true;
    if (contains(text, "Unrecognized archive format"))
        notAnArchive_ = true;
    if (line.starts_with(itemPrefix))
        return;
    std::string message = text.starts_with(programPrefix) ? line.substr(programPrefix.size()) : line;
    // These lines carry no cause of their own. The first closes a run that had errors, and keeping
    // it would overwrite the message that explains them.
    if (message.starts_with("Error exit delayed") || message.starts_with("Removing leading"))
        return;
    lastMessage_ = std::move(message);
}

// A zero status means success even if flags were set. Otherwise the order decides: a run that
// reports both a full disk and a truncated entry counts as noSpace.
std::optional<ExtractFailure> ErrorLog::failure(int status) const {
    if (status == 0)
        return std::nullopt;
    if (noSpace_)
        return ExtractFailure::noSpace();
    if (encrypted_)
        return ExtractFailure::encrypted();
    if (solid_)
        return ExtractFailure::solidRar();
    if (damaged_)
        return ExtractFailure::damaged();
    if (notAnArchive_)
        return ExtractFailure::notAnArchive();
    // The text is empty when bsdtar failed without printing a message.
    return ExtractFailure::other(lastMessage_);
}

} // namespace corvella::BsdTar

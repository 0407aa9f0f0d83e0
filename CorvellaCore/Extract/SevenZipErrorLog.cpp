#include "CorvellaCore/Extract/SevenZipErrorLog.h"

#include "CorvellaCore/Extract/SevenZip.h"

#include <algorithm>

namespace corvella {

namespace {

constexpr std::string_view linkMarker = "Dangerous link ";
constexpr std::string_view ignoredMarker = " was ignored : ";

} // namespace

void SevenZipErrorLog::append(std::string_view chunk) {
    // A prompt may be split across two chunks: the marker is looked for in the end of the text
    // before this chunk joined to it, which is shorter than the marker, so none is counted twice.
    const std::string joined = carry_ + std::string(chunk);
    for (auto at = joined.find(promptMarker); at != std::string::npos;
         at = joined.find(promptMarker, at + promptMarker.size()))
        ++prompts_;
    const std::size_t keep = std::min(joined.size(), promptMarker.size() - 1);
    carry_ = joined.substr(joined.size() - keep);

    tail_.append(chunk);
    // Drop the oldest text now and then rather than on every chunk.
    if (tail_.size() > 2 * keptBytes) {
        tail_.erase(0, tail_.size() - keptBytes);
        cut_ = true;
    }

    for (char c : chunk) {
        if (c == '\n') {
            endLine();
            continue;
        }
        // 7-Zip's own lines are short; a longer one is a name or a comment and tells of no link.
        if (line_.size() < keptBytes)
            line_.push_back(c);
        else
            lineTooLong_ = true;
    }
}

bool SevenZipErrorLog::isRefusedLink() const {
    return !lineTooLong_ && line_.find(linkMarker) != std::string::npos &&
           line_.find(ignoredMarker) != std::string::npos;
}

void SevenZipErrorLog::endLine() {
    if (isRefusedLink()) {
        if (links_.size() + line_.size() + 1 <= keptLinkBytes)
            links_ += line_ + "\n";
        else
            droppedLinks_ = true;
    }
    line_.clear();
    lineTooLong_ = false;
}

std::string SevenZipErrorLog::refusedLinks() const {
    // The last line may still wait for its line feed.
    if (isRefusedLink() && links_.size() + line_.size() + 1 <= keptLinkBytes)
        return links_ + line_ + "\n";
    return links_;
}

std::string SevenZipErrorLog::text() const {
    std::string_view kept = tail_;
    bool cut = cut_;
    if (kept.size() > keptBytes) {
        kept.remove_prefix(kept.size() - keptBytes);
        cut = true;
    }
    if (cut) {
        const auto lineEnd = kept.find_first_of("\r\n");
        kept = lineEnd == std::string_view::npos ? std::string_view() : kept.substr(lineEnd + 1);
    }
    return SevenZip::decoded(kept);
}

} // namespace corvella

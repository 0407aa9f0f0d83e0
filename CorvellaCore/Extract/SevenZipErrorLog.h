#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvella {

// What the runner keeps of 7-Zip's standard error while it arrives, chunk by chunk. Its whole
// length is chosen by the archive (a comment, entry names), so only the newest part is kept for
// the classification of failures; the password prompts and the refused-link lines are picked out
// as the text goes by, so they stay exact however long the text grows.
class SevenZipErrorLog {
public:
    // How much of the newest text is kept.
    static constexpr std::size_t keptBytes = 64 * 1024;
    // How much of the refused-link lines is kept: one line per refused link.
    static constexpr std::size_t keptLinkBytes = 4 * 1024 * 1024;
    static constexpr std::string_view promptMarker = "Enter password";

    void append(std::string_view chunk);

    // How many password prompts the text held so far.
    std::size_t prompts() const { return prompts_; }
    // The newest text, at most `keptBytes` of it, decoded as UTF-8. Once older text was dropped it
    // starts at the beginning of a line, so a cut line is never read as one of 7-Zip's own.
    std::string text() const;
    // Every line that tells of a refused link, as bytes, each followed by a line feed.
    std::string refusedLinks() const;
    // True when refused-link lines were left out because there were more than `keptLinkBytes`.
    bool droppedLinks() const { return droppedLinks_; }

private:
    bool isRefusedLink() const;
    void endLine();

    std::string tail_;
    bool cut_ = false;
    std::size_t prompts_ = 0;
    std::string carry_;
    std::string line_;
    bool lineTooLong_ = false;
    std::string links_;
    bool droppedLinks_ = false;
};

} // namespace corvella

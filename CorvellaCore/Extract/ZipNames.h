#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The encodings a ZIP archive's entry names may have been stored in.
enum class ZipEncoding {
    utf8,
    cp437,
    cp1258,
    cp932,
    gb18030,
    cp949,
    cp950,
    cp866,
    cp1251,
    cp874,
    cp852,
    cp850
};

// Recovery of ZIP entry names that were stored in a local code page without saying which. The
// names arrive read as code page 437; these rules turn them back into the stored bytes, find the
// code page that reads most plausibly, and offer the corrected name of each entry. All texts are
// UTF-8.
namespace ZipNames {

enum class Script { latin, greek, cyrillic, thai, hangul, kana, halfwidthKana, han, other };

// The legacy encoding of `names` (as read in code page 437), UTF-8 when their stored bytes were
// UTF-8 after all, or none when the names should stay as they are. `preferredLanguages` are
// language tags such as "zh-Hant-TW", most preferred first.
std::optional<ZipEncoding> encoding(const std::vector<std::string>& names,
                                    const std::vector<std::string>& preferredLanguages);
// The corrected form of one name in `encoding`, or none when it should keep its current form.
std::optional<std::string> recovered(const std::string& name, ZipEncoding encoding);

// The bytes that `name` was read from, when it was read as code page 437 and is not plain ASCII.
std::optional<std::string> storedBytes(const std::string& name);
// The ten legacy candidates, those of the preferred languages first.
std::vector<ZipEncoding> ordered(const std::vector<std::string>& preferredLanguages);
// How plausible `text` is as a file name read in `encoding`; higher is better, ASCII scores 0.
int score(const std::string& text, ZipEncoding encoding);
Script script(char32_t scalar);
// `bytes` read in `encoding`; none when a byte sequence has no meaning there.
std::optional<std::string> decode(const std::string& bytes, ZipEncoding encoding);
// `text` (UTF-8) written in `encoding` without loss, or none.
std::optional<std::string> encode(const std::string& text, ZipEncoding encoding);

} // namespace ZipNames

} // namespace corvella

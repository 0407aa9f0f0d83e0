#pragma once

#include <cstddef>
#include <string>

namespace corvella {

// One thing held on the drop zone's shelf.
struct ShelfItem {
    enum class Kind {
        // An absolute path of a file or folder.
        file,
        // The absolute text of a URL, scheme included.
        link,
        // A piece of plain text.
        text,
    };

    Kind kind = Kind::text;
    std::string text;

    static ShelfItem file(std::string path) { return {Kind::file, std::move(path)}; }
    static ShelfItem link(std::string url) { return {Kind::link, std::move(url)}; }
    static ShelfItem plainText(std::string text) { return {Kind::text, std::move(text)}; }

    // Same kind and canonically equivalent texts (compared in their composed form), so a name typed
    // with a combining accent equals the same name with the precomposed letter.
    bool operator==(const ShelfItem& other) const;
};

struct ShelfItemHash {
    std::size_t operator()(const ShelfItem& item) const;
};

} // namespace corvella

#include "CorvellaCore/Cleanup/PropertyListReader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <plist/plist.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvella::PropertyListReader {
namespace {

// Property lists start counting time at 2001-01-01.
constexpr double referenceDateOffset = 978307200.0;

const std::string withNul = "a string in it holds a NUL character";
const std::string tooDeep = "it is nested deeper than " + std::to_string(maximumDepth) + " levels";
const std::string damaged = "its binary form is damaged";
const std::string notAList = "it is not a property list in the XML or binary form";

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

// Checks a binary list before the library parses it. The library takes the length of a UTF-16
// string from its characters and then asserts that no NUL character is among them (aborting the
// program), follows nesting on its own stack, and makes a node of its own for every use of an
// object that containers share. So every object the library would reach from the root is
// visited here first, found where the library finds it (the trailer's offset table), and the
// list is refused when a string holds a NUL character, when it nests deeper than the reader
// follows, when it stands for more than `maximumValues` values, when it refers to itself, or when
// anything lies outside the object data. Each object is inspected once; what a shared one stands
// for is remembered.
class BinaryCheck {
public:
    explicit BinaryCheck(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::string> refusal() {
        constexpr std::size_t headerSize = 8;
        constexpr std::size_t trailerSize = 32;
        if (bytes_.size() < headerSize + trailerSize)
            return damaged;
        const std::size_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = byte(trailer + 6);
        refSize_ = byte(trailer + 7);
        count_ = number(trailer + 8, 8);
        const std::uint64_t root = number(trailer + 16, 8);
        table_ = number(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count_ == 0 ||
            root >= count_ || table_ < headerSize || table_ >= trailer ||
            count_ > (trailer - table_) / offsetSize_)
            return damaged;
        return walk(root);
    }

private:
    // Where an object's references lie (none for a value that holds no other).
    struct Object {
        std::uint64_t refsAt = 0;
        std::uint64_t refs = 0;
    };

    struct Step {
        std::uint64_t index;
        Object object;
        std::uint64_t next = 0;
        std::size_t values = 1;
    };

    std::uint8_t byte(std::uint64_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

    std::uint64_t number(std::uint64_t at, std::size_t width) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = (value << 8) | byte(at + i);
        return value;
    }

    // Reads the object at `index` of the offset table; a refusal when it cannot be read or holds
    // a string with a NUL character.
    std::optional<std::string> inspect(std::uint64_t index, Object& object) const {
        std::uint64_t at = number(table_ + index * offsetSize_, offsetSize_);
        if (at >= table_)
            return damaged;
        const std::uint8_t marker = byte(at++);
        const std::uint8_t kind = marker & 0xf0;
        std::uint64_t length = marker & 0x0f;
        const bool sized =
            kind == 0x40 || kind == 0x50 || kind == 0x60 || kind == 0xa0 || kind == 0xc0 || kind == 0xd0;
        if (!sized)
            return std::nullopt;
        if (length == 0x0f) {
            // The length follows as an integer object of 1, 2, 4 or 8 bytes.
            if (at >= table_)
                return damaged;
            const std::uint8_t lengthMarker = byte(at++);
            if ((lengthMarker & 0xf0) != 0x10 || (lengthMarker & 0x0f) > 3)
                return damaged;
            const std::size_t width = std::size_t{1} << (lengthMarker & 0x0f);
            if (width > table_ - at)
                return damaged;
            length = number(at, width);
            at += width;
        }
        const std::uint64_t room = table_ - at;
        switch (kind) {
        case 0x50: // ASCII
            if (length > room)
                return damaged;
            if (std::memchr(bytes_.data() + at, 0, length))
                return withNul;
            return std::nullopt;
        case 0x60: // UTF-16, big-endian
            if (length > room / 2)
                return damaged;
            for (std::uint64_t i = 0; i < length; ++i) {
                if (byte(at + 2 * i) == 0 && byte(at + 2 * i + 1) == 0)
                    return withNul;
            }
            return std::nullopt;
        case 0xa0: // array
        case 0xc0: // set
            object.refs = length;
            break;
        case 0xd0: // dictionary: the keys' references, then the values'
            if (length > room)
                return damaged;
            object.refs = 2 * length;
            break;
        default: // data: nothing in it is handed to a string
            return std::nullopt;
        }
        if (object.refs > room / refSize_)
            return damaged;
        object.refsAt = at;
        return std::nullopt;
    }

    // Visits what the root stands for, depth first, without recursion.
    std::optional<std::string> walk(std::uint64_t root) {
        std::vector<Step> path;
        std::unordered_set<std::uint64_t> onPath;
        // What each object seen in full stands for, in values.
        std::unordered_map<std::uint64_t, std::size_t> seen;
        const auto enter = [&](std::uint64_t index) -> std::optional<std::string> {
            if (path.size() > static_cast<std::size_t>(maximumDepth))
                return tooDeep;
            Object object;
            if (auto why = inspect(index, object))
                return why;
            path.push_back({index, object});
            onPath.insert(index);
            return std::nullopt;
        };
        const auto add = [&](Step& step, std::size_t values) -> std::optional<std::string> {
            step.values += values;
            if (step.values > maximumValues)
                return "it stands for more than " + std::to_string(maximumValues) + " values";
            return std::nullopt;
        };
        if (auto why = enter(root))
            return why;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next < step.object.refs) {
                const std::uint64_t child = number(step.object.refsAt + step.next * refSize_, refSize_);
                ++step.next;
                if (child >= count_)
                    return damaged;
                if (onPath.contains(child))
                    return std::string("it refers to itself");
                if (const auto known = seen.find(child); known != seen.end()) {
                    if (auto why = add(step, known->second))
                        return why;
                    continue;
                }
                if (auto why = enter(child))
                    return why;
                continue;
            }
            const std::uint64_t index = step.index;
            const std::size_t values = step.values;
            path.pop_back();
            onPath.erase(index);
            seen.emplace(index, values);
            if (!path.empty()) {
                if (auto why = add(path.back(), values))
                    return why;
            }
        }
        return std::nullopt;
    }

    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t table_ = 0;
};

// Checks an XML list before the library parses it. Its strings keep every byte between their
// tags, NUL characters too, which the library then asserts away (aborting the program); and
// freeing what it parsed follows the nesting on its own stack, which every array and dictionary
// can deepen.
std::optional<std::string> xmlRefusal(std::string_view bytes) {
    const auto start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || bytes[start] != '<')
        return notAList;
    if (bytes.find('\0') != std::string_view::npos)
        return withNul;
    std::size_t containers = 0;
    for (const std::string_view tag : {std::string_view("<dict"), std::string_view("<array")}) {
        for (auto at = bytes.find(tag); at != std::string_view::npos; at = bytes.find(tag, at + tag.size()))
            ++containers;
    }
    if (containers > maximumXmlContainers)
        return "it has more than " + std::to_string(maximumXmlContainers) + " arrays and dictionaries";
    return std::nullopt;
}

std::optional<PropertyValue> convert(plist_t node, int depth, std::string& refusal) {
    if (!node)
        return std::nullopt;
    if (depth > maximumDepth) {
        refusal = tooDeep;
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PropertyValue(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return PropertyValue(value);
    }
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return PropertyValue(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PropertyValue(value);
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        return PropertyValue(referenceDateOffset + seconds + micro / 1e6);
    }
    case PLIST_STRING: {
        // Read with its length: the library's copying getter asserts there is no NUL inside.
        std::uint64_t length = 0;
        const char* value = plist_get_string_ptr(node, &length);
        if (!value)
            return std::nullopt;
        if (std::memchr(value, 0, length)) {
            refusal = withNul;
            return std::nullopt;
        }
        return PropertyValue(std::string(value, length));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const auto* value = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        if (!value)
            return PropertyValue(PropertyValue::Data{});
        return PropertyValue(PropertyValue::Data(value, value + length));
    }
    case PLIST_ARRAY: {
        PropertyValue::Array array;
        const auto size = plist_array_get_size(node);
        array.reserve(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            auto element = convert(plist_array_get_item(node, i), depth + 1, refusal);
            if (!element)
                return std::nullopt;
            array.push_back(std::move(*element));
        }
        return PropertyValue(std::move(array));
    }
    case PLIST_DICT: {
        PropertyValue::Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        if (!iterator)
            return PropertyValue(std::move(dictionary));
        bool failed = false;
        while (true) {
            // The keys were checked for NUL characters before the list was parsed.
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            std::string name(key);
            std::free(key);
            auto converted = convert(value, depth + 1, refusal);
            if (!converted) {
                failed = true;
                break;
            }
            dictionary.insert_or_assign(std::move(name), std::move(*converted));
        }
        std::free(iterator);
        if (failed)
            return std::nullopt;
        return PropertyValue(std::move(dictionary));
    }
    default:
        refusal = "it holds a value of a kind that is not read";
        return std::nullopt;
    }
}

} // namespace

Reading read(std::string_view bytes) {
    if (bytes.empty())
        return {std::nullopt, "it is empty"};
    if (bytes.size() > maximumBytes)
        return {std::nullopt, "it is larger than " + std::to_string(maximumBytes) + " bytes"};
    const bool binary = bytes.starts_with("bplist00");
    if (auto why = binary ? BinaryCheck(bytes).refusal() : xmlRefusal(bytes))
        return {std::nullopt, std::move(*why)};
    plist_t root = nullptr;
#if CORVELLA_PLIST_FORMAT_OUT
    // libplist 2.3 and later also say which format they read; the check above already knows.
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root, nullptr);
#else
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
#endif
    if (!root)
        return {std::nullopt, binary ? damaged : notAList};
    const std::unique_ptr<void, PlistFree> owner(root);
    std::string refusal;
    auto value = convert(root, 0, refusal);
    if (!value)
        return {std::nullopt, refusal.empty() ? notAList : std::move(refusal)};
    return {std::move(value), {}};
}

std::optional<PropertyValue> parse(std::string_view bytes) {
    return read(bytes).value;
}

std::optional<PropertyValue::Dictionary> dictionary(std::string_view bytes) {
    auto value = parse(bytes);
    if (!value || !value->dictionary())
        return std::nullopt;
    return *value->dictionary();
}

} // namespace corvella::PropertyListReader

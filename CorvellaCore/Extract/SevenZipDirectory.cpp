#include "CorvellaCore/Extract/SevenZipDirectory.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace corvella::SevenZipDirectory {

namespace {

constexpr std::string_view signature{"7z\xBC\xAF\x27\x1C", 6};
constexpr std::size_t signatureHeaderLength = 32;
// Headers, packed or not, larger than this are left to 7-Zip's own listing.
constexpr std::uint64_t largestHeader = 64ull << 20;
// How much of a packed header is unpacked first, and how much more each further try unpacks.
constexpr std::uint64_t headerBeginning = 4 << 10;
constexpr std::uint64_t headerGrowth = 16;
// No method chains more coders or streams in a folder than this.
constexpr std::uint64_t mostCoderStreams = 64;

enum Property : std::uint8_t {
    end = 0x00,
    header = 0x01,
    archiveProperties = 0x02,
    additionalStreamsInfo = 0x03,
    mainStreamsInfo = 0x04,
    filesInfo = 0x05,
    packInfo = 0x06,
    unpackInfo = 0x07,
    subStreamsInfo = 0x08,
    size = 0x09,
    crc = 0x0A,
    folder = 0x0B,
    codersUnpackSize = 0x0C,
    numUnpackStream = 0x0D,
    encodedHeader = 0x17,
};

std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t length) {
    std::uint64_t value = 0;
    for (std::size_t i = length; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint32_t crc32(std::string_view bytes) {
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

// `total` plus `value`, held at the largest value where the sum would not fit.
std::uint64_t add(std::uint64_t total, std::uint64_t value) {
    return value > std::numeric_limits<std::uint64_t>::max() - total
               ? std::numeric_limits<std::uint64_t>::max()
               : total + value;
}

// Reads a header's bytes. Reading past their end, or meeting what no header holds, marks the
// cursor failed; from then on every read gives zero or nothing, so the parser runs to its end
// without a check at each step and looks at `failed()` where it decides.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

    std::uint8_t byte() {
        if (failed_ || at_ >= bytes_.size()) {
            fail();
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::string_view take(std::uint64_t length) {
        if (failed_ || length > bytes_.size() - at_) {
            fail();
            return {};
        }
        const std::string_view piece = bytes_.substr(at_, static_cast<std::size_t>(length));
        at_ += static_cast<std::size_t>(length);
        return piece;
    }
    // The archive's variable-length number: the leading one bits of the first byte count the
    // bytes that follow, little-endian, above the first byte's remaining bits.
    std::uint64_t number() {
        const std::uint8_t first = byte();
        std::uint64_t value = 0;
        std::uint8_t mask = 0x80;
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0)
                return value | (static_cast<std::uint64_t>(first & (mask - 1)) << (8 * i));
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
            mask >>= 1;
        }
        return value;
    }
    // A count of things that each take at least one byte, so that no count can ask for more
    // than the header holds.
    std::uint64_t count() {
        const std::uint64_t value = number();
        if (failed_ || value > bytes_.size() - at_ + 1) {
            fail();
            return 0;
        }
        return value;
    }
    void expect(std::uint8_t property) {
        if (byte() != property)
            fail();
    }
    // Skips the digests of `items` things; `defined`, when given, learns which of them have one.
    void skipDigests(std::uint64_t items, std::vector<bool>* defined = nullptr) {
        if (items > bytes_.size() * 8) {
            fail();
            return;
        }
        std::uint64_t count = items;
        if (defined)
            defined->assign(static_cast<std::size_t>(items), true);
        if (byte() == 0) {
            count = 0;
            const std::string_view bits = take((items + 7) / 8);
            if (failed_)
                return;
            for (std::uint64_t i = 0; i < items; ++i) {
                const bool has = (static_cast<std::uint8_t>(bits[i / 8]) >> (7 - i % 8)) & 1;
                count += has;
                if (defined)
                    (*defined)[static_cast<std::size_t>(i)] = has;
            }
        }
        if (count > bytes_.size() / 4) {
            fail();
            return;
        }
        take(count * 4);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

struct Coder {
    std::string id;
    std::string properties;
};

struct Folder {
    std::vector<Coder> coders;
    std::uint64_t outputs = 0;
    // The output that is the folder's own, not fed to another coder.
    std::uint64_t ownOutput = 0;
    std::uint64_t unpackSize = 0;
    bool hasDigest = false;
};

struct Streams {
    std::uint64_t packPosition = 0;
    std::vector<std::uint64_t> packSizes;
    std::vector<Folder> folders;
};

// A folder's coders and outputs; the cursor fails where they are not ones 7-Zip writes.
Folder readFolder(Cursor& cursor) {
    Folder folder;
    const std::uint64_t coders = cursor.count();
    if (coders == 0 || coders > mostCoderStreams) {
        cursor.fail();
        return folder;
    }
    std::uint64_t inputs = 0, outputs = 0;
    for (std::uint64_t i = 0; i < coders && !cursor.failed(); ++i) {
        const std::uint8_t flags = cursor.byte();
        // Alternative methods were never written by any version; nothing to read them by.
        if (flags & 0xC0) {
            cursor.fail();
            return folder;
        }
        Coder coder;
        coder.id = std::string(cursor.take(flags & 0x0F));
        if (flags & 0x10) {
            inputs += cursor.count();
            outputs += cursor.count();
            if (inputs > mostCoderStreams || outputs > mostCoderStreams) {
                cursor.fail();
                return folder;
            }
        } else {
            ++inputs;
            ++outputs;
        }
        if (flags & 0x20)
            coder.properties = std::string(cursor.take(cursor.number()));
        folder.coders.push_back(std::move(coder));
    }
    if (cursor.failed() || outputs == 0 || inputs < outputs - 1 || inputs > mostCoderStreams ||
        outputs > mostCoderStreams) {
        cursor.fail();
        return folder;
    }
    // Every output but the folder's own feeds another coder.
    std::vector<bool> bound(static_cast<std::size_t>(outputs), false);
    for (std::uint64_t i = 0; i + 1 < outputs; ++i) {
        cursor.number();
        const std::uint64_t output = cursor.number();
        if (cursor.failed() || output >= outputs || bound[static_cast<std::size_t>(output)]) {
            cursor.fail();
            return folder;
        }
        bound[static_cast<std::size_t>(output)] = true;
    }
    const std::uint64_t packed = inputs - (outputs - 1);
    if (packed > 1) {
        for (std::uint64_t i = 0; i < packed; ++i)
            cursor.number();
    }
    for (std::size_t i = 0; i < bound.size(); ++i) {
        if (!bound[i])
            folder.ownOutput = i;
    }
    folder.outputs = outputs;
    return folder;
}

// The streams' positions, sizes and folders, read up to and with their end; the cursor fails where
// they do not read as such.
Streams readStreams(Cursor& cursor) {
    Streams streams;
    std::uint8_t property = cursor.byte();
    if (property == packInfo) {
        streams.packPosition = cursor.number();
        const std::uint64_t count = cursor.count();
        for (property = cursor.byte(); property != end; property = cursor.byte()) {
            if (property == size) {
                for (std::uint64_t i = 0; i < count && !cursor.failed(); ++i)
                    streams.packSizes.push_back(cursor.number());
            } else if (property == crc) {
                cursor.skipDigests(count);
            } else {
                cursor.fail();
            }
        }
        property = cursor.byte();
    }
    if (property == unpackInfo) {
        cursor.expect(folder);
        const std::uint64_t count = cursor.count();
        // Folders kept in another stream: never written by 7-Zip itself.
        if (cursor.byte() != 0)
            cursor.fail();
        for (std::uint64_t i = 0; i < count && !cursor.failed(); ++i)
            streams.folders.push_back(readFolder(cursor));
        cursor.expect(codersUnpackSize);
        for (Folder& current : streams.folders) {
            for (std::uint64_t output = 0; output < current.outputs && !cursor.failed(); ++output) {
                const std::uint64_t value = cursor.number();
                if (output == current.ownOutput)
                    current.unpackSize = value;
            }
        }
        for (property = cursor.byte(); property != end; property = cursor.byte()) {
            if (property == crc) {
                std::vector<bool> defined;
                cursor.skipDigests(count, &defined);
                for (std::size_t i = 0; i < defined.size() && i < streams.folders.size(); ++i)
                    streams.folders[i].hasDigest = defined[i];
            } else {
                cursor.fail();
            }
        }
        property = cursor.byte();
    }
    if (property == subStreamsInfo) {
        // The sizes of the entries within each folder add up to the folder's size; they are
        // passed over.
        std::vector<std::uint64_t> perFolder(streams.folders.size(), 1);
        property = cursor.byte();
        if (property == numUnpackStream) {
            for (std::uint64_t& streamsInFolder : perFolder)
                streamsInFolder = cursor.number();
            property = cursor.byte();
        }
        if (property == size) {
            for (const std::uint64_t streamsInFolder : perFolder) {
                for (std::uint64_t i = 1; i < streamsInFolder && !cursor.failed(); ++i)
                    cursor.number();
            }
            property = cursor.byte();
        }
        for (; property != end && !cursor.failed(); property = cursor.byte()) {
            if (property != crc) {
                cursor.fail();
                break;
            }
            std::uint64_t digests = 0;
            for (std::size_t i = 0; i < perFolder.size(); ++i) {
                if (perFolder[i] != 1 || !streams.folders[i].hasDigest)
                    digests = add(digests, perFolder[i]);
            }
            cursor.skipDigests(digests);
        }
        property = cursor.byte();
    }
    if (property != end)
        cursor.fail();
    return streams;
}

// One reading of an archive's header, over every level of packing.
struct Reading {
    std::stop_token stop;
    // Told as the reading goes, so that whoever watches it sees it at any moment.
    Usage& usage;
    // The header bytes held at this moment, over every level.
    std::uint64_t held = 0;
};

// Holds `length` bytes of header for as long as it lives; false when they would take the reading
// past what it may hold or unpack.
class Hold {
public:
    Hold(Reading& reading, std::uint64_t length, bool unpacked) : reading_(reading) {
        if (length > mostHeld - reading.held ||
            (unpacked && length > mostUnpacked - std::min(reading.usage.unpacked, mostUnpacked)))
            return;
        reading.held += length;
        reading.usage.mostHeld = std::max(reading.usage.mostHeld, reading.held);
        length_ = length;
        granted_ = true;
    }
    ~Hold() {
        if (granted_)
            reading_.held -= length_;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    explicit operator bool() const { return granted_; }

private:
    Reading& reading_;
    std::uint64_t length_ = 0;
    bool granted_ = false;
};

// Unpacks the first `unpackedSize` bytes of `packed`; the caller holds them. A stop request ends
// it within `unpackedBetweenLooks` bytes, with nothing.
std::optional<std::string> decode(const Coder& coder, std::string_view packed, std::uint64_t unpackedSize,
                                  Reading& reading) {
    if (unpackedSize > largestHeader || reading.stop.stop_requested())
        return std::nullopt;
    const std::string_view stored("\x00", 1), lzma("\x03\x01\x01", 3), lzma2("\x21", 1);
    if (coder.id == stored) {
        if (packed.size() < unpackedSize)
            return std::nullopt;
        reading.usage.unpacked += unpackedSize;
        return std::string(packed.substr(0, static_cast<std::size_t>(unpackedSize)));
    }
    lzma_filter filters[2] = {{LZMA_VLI_UNKNOWN, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (coder.id == lzma)
        filters[0].id = LZMA_FILTER_LZMA1;
    else if (coder.id == lzma2)
        filters[0].id = LZMA_FILTER_LZMA2;
    else
        return std::nullopt;
    if (lzma_properties_decode(&filters[0], nullptr,
                               reinterpret_cast<const std::uint8_t*>(coder.properties.data()),
                               coder.properties.size()) != LZMA_OK)
        return std::nullopt;
    // The dictionary is allocated whole at the start and never needs to be larger than what is
    // unpacked: a size the archive chose is not trusted.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    options->dict_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        options->dict_size, std::max<std::uint64_t>(unpackedSize, LZMA_DICT_SIZE_MIN)));
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret ready = lzma_raw_decoder(&stream, filters);
    // The options were allocated by the properties decoder.
    std::free(filters[0].options);
    if (ready != LZMA_OK) {
        lzma_end(&stream);
        return std::nullopt;
    }
    std::string output(static_cast<std::size_t>(unpackedSize), '\0');
    stream.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    std::size_t produced = 0;
    lzma_ret result = LZMA_OK;
    // A piece at a time, looking at the stop request between pieces.
    while (result == LZMA_OK && produced < output.size() && !reading.stop.stop_requested()) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(output.size() - produced, unpackedBetweenLooks));
        stream.next_out = reinterpret_cast<std::uint8_t*>(output.data() + produced);
        stream.avail_out = piece;
        const std::size_t inputBefore = stream.avail_in;
        result = lzma_code(&stream, LZMA_FINISH);
        const std::size_t made = piece - stream.avail_out;
        produced += made;
        reading.usage.unpacked += made;
        if (result == LZMA_OK && made == 0 && stream.avail_in == inputBefore)
            break;
    }
    const bool complete = produced == output.size() && (result == LZMA_OK || result == LZMA_STREAM_END) &&
                          !reading.stop.stop_requested();
    lzma_end(&stream);
    if (!complete)
        return std::nullopt;
    return output;
}

// What one header says: the archive's contents, none where they cannot be told with certainty, or
// that the bytes do not read as a header. Bytes that end before what they hold are the latter, so
// that a header's beginning that already gives the contents is enough.
struct HeaderContents {
    std::optional<Contents> contents;
    bool malformed = false;

    static HeaderContents unknown() { return {}; }
    static HeaderContents notAHeader() { return {std::nullopt, true}; }
};

HeaderContents contentsFrom(const std::string& headerBytes, std::uint64_t fileSize, const Reader& read,
                            Reading& reading, int depth = 0) {
    // A packed header unpacks to a header, which could in principle be packed again.
    if (depth > 3 || reading.stop.stop_requested())
        return HeaderContents::unknown();
    Cursor cursor(headerBytes);
    // The contents read so far, unless the bytes ran out or met what no header holds on the way.
    const auto answer = [&cursor](std::optional<Contents> contents) {
        return cursor.failed() ? HeaderContents::notAHeader() : HeaderContents{contents};
    };
    const std::uint8_t kind = cursor.byte();
    if (cursor.failed())
        return HeaderContents::notAHeader();
    if (kind == header) {
        std::uint8_t property = cursor.byte();
        if (property == archiveProperties) {
            for (std::uint8_t type = cursor.byte(); type != end && !cursor.failed(); type = cursor.byte())
                cursor.take(cursor.number());
            property = cursor.byte();
        }
        // Streams kept beside the header were never written by 7-Zip itself.
        if (property == additionalStreamsInfo)
            return answer(std::nullopt);
        Contents contents;
        if (property == mainStreamsInfo) {
            for (const Folder& current : readStreams(cursor).folders)
                contents.size = add(contents.size, current.unpackSize);
            property = cursor.byte();
        }
        if (property == filesInfo)
            contents.entries = cursor.number();
        else if (property != end)
            return answer(std::nullopt);
        return answer(contents);
    }
    if (kind != encodedHeader)
        return HeaderContents::unknown();
    const Streams streams = readStreams(cursor);
    if (cursor.failed())
        return HeaderContents::notAHeader();
    if (streams.folders.size() != 1 || streams.packSizes.size() != 1 ||
        streams.folders.front().coders.size() != 1)
        return HeaderContents::unknown();
    const std::uint64_t at = signatureHeaderLength + streams.packPosition;
    const std::uint64_t length = streams.packSizes.front();
    if (streams.packPosition > fileSize || length > largestHeader || at > fileSize || length > fileSize - at)
        return HeaderContents::unknown();
    const Hold packedHeld(reading, length, false);
    if (!packedHeld)
        return HeaderContents::unknown();
    const auto packed = read(at, static_cast<std::size_t>(length));
    if (!packed || packed->size() != length)
        return HeaderContents::unknown();
    const Coder& coder = streams.folders.front().coders.front();
    const std::uint64_t unpackedSize = streams.folders.front().unpackSize;
    // The contents come before the entries' names and times, the bulk of a large header: its
    // beginning is unpacked first, a few KiB that hold them for all but the most divided archives,
    // and more of it only while they run past what was unpacked.
    for (std::uint64_t length = headerBeginning; length < unpackedSize; length *= headerGrowth) {
        const Hold held(reading, length, true);
        if (!held)
            break;
        const auto beginning = decode(coder, *packed, length, reading);
        if (!beginning)
            break;
        if (const HeaderContents found = contentsFrom(*beginning, fileSize, read, reading, depth + 1);
            !found.malformed)
            return found;
    }
    const Hold held(reading, unpackedSize, true);
    if (!held)
        return HeaderContents::unknown();
    const auto unpacked = decode(coder, *packed, unpackedSize, reading);
    if (!unpacked)
        return HeaderContents::unknown();
    return contentsFrom(*unpacked, fileSize, read, reading, depth + 1);
}

} // namespace

std::optional<Contents> contents(std::uint64_t fileSize, const Reader& read, std::stop_token stop, Usage* usage,
                                 bool* headersFail) {
    bool ownFinding = false;
    bool& failed = headersFail ? *headersFail : ownFinding;
    failed = false;
    if (fileSize < signatureHeaderLength)
        return std::nullopt;
    const auto start = read(0, signatureHeaderLength);
    if (!start || start->size() != signatureHeaderLength ||
        std::string_view(*start).substr(0, 6) != signature)
        return std::nullopt;
    const std::string_view startHeader = std::string_view(*start).substr(12, 20);
    if (crc32(startHeader) != little(*start, 8, 4)) {
        failed = true;
        return std::nullopt;
    }
    const std::uint64_t offset = little(startHeader, 0, 8), length = little(startHeader, 8, 8);
    const std::uint64_t room = fileSize - signatureHeaderLength;
    if (length == 0 || length > largestHeader || offset > room || length > room - offset)
        return std::nullopt;
    Usage ownUsage;
    Usage& told = usage ? *usage : ownUsage;
    told = {};
    Reading reading{std::move(stop), told, 0};
    std::optional<Contents> found;
    {
        const Hold held(reading, length, false);
        if (held) {
            const auto headerBytes = read(signatureHeaderLength + offset, static_cast<std::size_t>(length));
            if (headerBytes && headerBytes->size() == length) {
                if (crc32(*headerBytes) == little(startHeader, 16, 4))
                    found = contentsFrom(*headerBytes, fileSize, read, reading).contents;
                else
                    failed = true;
            }
        }
    }
    if (reading.stop.stop_requested())
        return std::nullopt;
    return found;
}

} // namespace corvella::SevenZipDirectory

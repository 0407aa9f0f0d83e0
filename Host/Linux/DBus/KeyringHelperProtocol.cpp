/*
 * Turns keyring requests and answers into flat byte records and back again. Each encode function
 * appends its values through a Writer, and the matching decode function takes them in the same
 * order through a Reader, whose view shrinks from the front as values are read. The order of those
 * calls is the format itself, so a change on one side needs the same change on the other. A record
 * that is cut short, has bytes left over or holds a refused value decodes to nothing, never to a
 * partly filled result. The time limit for a whole call is worked out here too.
 */
#include "Host/Linux/DBus/KeyringHelperProtocol.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace corvella::host::KeyringHelperProtocol {

namespace {

// Requests and answers both begin with these four bytes. Changing them makes a program and a
// helper built apart refuse each other's records.
constexpr std::string_view tag = "CVK1";
// Far above any item or message the keyring holds; a longer field is a damaged record.
constexpr std::uint32_t longestField = 16U << 20;

// Collects a record, wiping what it held when it goes.
class Writer {
public:
    ~Writer() {
        if (!bytes_.empty())
            explicit_bzero(bytes_.data(), bytes_.size());
    }

    void raw(const void* data, std::size_t size) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
    }
    // Written low byte first whatever the machine's own order: a 32-bit 300 (0x012c) becomes 2c 01
    // 00 00. Going through the unsigned type makes the shifts of a negative value bring in zeros.
    template <class Integer> void integer(Integer value) {
        using Unsigned = std::make_unsigned_t<Integer>;
        auto bits = static_cast<Unsigned>(value);
        for (std::size_t i = 0; i < sizeof(Integer); ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(bits & 0xffU));
            bits = static_cast<Unsigned>(bits >> 8);
        }
    }
    void field(const void* data, std::size_t size) {
        integer(static_cast<std::uint32_t>(size));
        raw(data, size);
    }

    SecretBytes take() { return SecretBytes(std::span<const std::uint8_t>(bytes_)); }

private:
    std::vector<std::uint8_t> bytes_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool tagged() {
        if (bytes_.size() < tag.size() || std::memcmp(bytes_.data(), tag.data(), tag.size()) != 0)
            return false;
        bytes_ = bytes_.subspan(tag.size());
        return true;
    }
    // Nothing, with the view left where it was, when too few bytes remain.
    template <class Integer> std::optional<Integer> integer() {
        if (bytes_.size() < sizeof(Integer))
            return std::nullopt;
        std::make_unsigned_t<Integer> bits = 0;
        // From the last byte down, since the lowest was written first: 2c 01 00 00 gives 0, 0, 1,
        // then 0x012c, which is 300.
        for (std::size_t i = sizeof(Integer); i-- > 0;)
            bits = static_cast<decltype(bits)>((bits << 8) | bytes_[i]);
        bytes_ = bytes_.subspan(sizeof(Integer));
        return static_cast<Integer>(bits);
    }
    // The result is a view into the caller's bytes, not a copy, and is good only while they are.
    // The helper wipes its input right after decoding, so what is kept must not refer to it.
    std::optional<std::span<const std::uint8_t>> field() {
        const auto size = integer<std::uint32_t>();
        // The length comes from the record, so it is held against what remains before `first`,
        // which must not be asked for more. A length of zero is a valid, empty field.
        if (!size || *size > longestField || *size > bytes_.size())
            return std::nullopt;
        const auto taken = bytes_.first(*size);
        bytes_ = bytes_.subspan(*size);
        return taken;
    }
    std::optional<std::string> text() {
        const auto bytes = field();
        if (!bytes)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    bool finished() const { return bytes_.empty(); }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace

SecretBytes encode(const Request& request) {
    Writer writer;
    writer.raw(tag.data(), tag.size());
    writer.integer(static_cast<std::uint8_t>(request.call));
    writer.integer(static_cast<std::int64_t>(request.promptTimeLimit.count()));
    writer.field(request.service.data(), request.service.size());
    writer.field(request.account.data(), request.account.size());
    writer.field(request.data.data(), request.data.size());
    return writer.take();
}

std::optional<Request> decodeRequest(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    if (!reader.tagged())
        return std::nullopt;
    const auto call = reader.integer<std::uint8_t>();
    const auto limit = reader.integer<std::int64_t>();
    auto service = reader.text();
    auto account = reader.text();
    const auto data = reader.field();
    // One test serves all the reads: after a failed one the later ones may start at the wrong
    // place, but they stay within the bytes and their results are dropped here.
    if (!call || !limit || !service || !account || !data || !reader.finished())
        return std::nullopt;
    // Checked before the cast below, so the request holds only a call from `copy` to `remove`. A
    // call numbered outside that range would be refused here.
    if (*call < static_cast<std::uint8_t>(Call::copy) || *call > static_cast<std::uint8_t>(Call::remove) ||
        *limit < 0)
        return std::nullopt;
    Request request;
    request.call = static_cast<Call>(*call);
    request.promptTimeLimit = std::chrono::milliseconds(*limit);
    request.service = std::move(*service);
    request.account = std::move(*account);
    request.data = SecretBytes(*data);
    return request;
}

// A status, a text (the note of a success, the description of a failure) and, for a success, the
// data when there is any.
SecretBytes encode(const Answer& answer) {
    Writer writer;
    writer.raw(tag.data(), tag.size());
    const std::optional<SecretBytes> none;
    // A failure has no reply to look into, so it borrows the empty `none`; binding a reference
    // avoids another copy of the secret.
    const std::optional<SecretBytes>& data = answer ? answer->data : none;
    const std::string& text = answer ? answer->note : answer.text();
    writer.integer(static_cast<std::int32_t>(answer ? KeychainStatus::success : answer.kind()));
    writer.field(text.data(), text.size());
    // The flag keeps a success without data apart from one whose data is empty: 0 ends the record,
    // while 1 is followed by a field, even one of length zero.
    writer.integer(static_cast<std::uint8_t>(data ? 1 : 0));
    if (data)
        writer.field(data->data(), data->size());
    return writer.take();
}

std::optional<Answer> decodeAnswer(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    if (!reader.tagged())
        return std::nullopt;
    const auto status = reader.integer<std::int32_t>();
    auto message = reader.text();
    const auto hasData = reader.integer<std::uint8_t>();
    if (!status || !message || !hasData || *hasData > 1)
        return std::nullopt;
    Reply reply{std::move(*message), std::nullopt};
    if (*hasData) {
        const auto data = reader.field();
        if (!data)
            return std::nullopt;
        reply.data = SecretBytes(*data);
    }
    if (!reader.finished())
        return std::nullopt;
    const auto kind = static_cast<KeychainStatus>(*status);
    if (kind == KeychainStatus::success)
        return Answer(std::move(reply));
    // Data comes only with a success, as the keychain's own answers have it.
    if (reply.data)
        return std::nullopt;
    return Answer(KeychainFailure{kind, std::move(reply.note)});
}

std::chrono::seconds callTimeLimit(std::chrono::milliseconds promptTimeLimit) {
    // Clamped before rounding, so a huge limit from a request cannot overflow the sum and a
    // negative one counts as zero.
    const auto limit = std::clamp<std::chrono::milliseconds>(promptTimeLimit, std::chrono::milliseconds(0),
                                                             longestPromptTimeLimit);
    // Rounded up so that the prompt's time is not cut short: 1500 ms, if within the longest limit,
    // gives 2 s plus the grace period.
    return std::chrono::ceil<std::chrono::seconds>(limit) + ownGracePeriod;
}

} // namespace corvella::host::KeyringHelperProtocol

/*
 * Plays the controller's side of the block protocol: a request block is decoded, looked up by its
 * key's text in the scripted failures and then in the key table, and answered with an encoded
 * block. One mutex guards the tables, the switches and the records. Calls do not depend on open()
 * having succeeded, and close() changes nothing.
 */
#include "Host/Simulated/SimulatedSMCTransport.h"

#include <bit>

namespace corvella::host {

namespace {

// Unpacks the key from the highest byte down and leaves out zero bytes: 0x54433050 gives 0x54,
// 0x43, 0x30, 0x50, which is "TC0P". The result must match the text given to setKey() and
// setCallFailure().
std::string keyText(std::uint32_t key) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const auto byte = static_cast<char>(key >> shift); byte != 0)
            text.push_back(byte);
    return text;
}

} // namespace

bool SimulatedSMCTransport::serviceExists() {
    std::lock_guard lock(mutex_);
    return !serviceMissing_;
}

Done<std::int32_t> SimulatedSMCTransport::open() {
    std::lock_guard lock(mutex_);
    // Failed attempts count as well.
    ++opens_;
    if (openCode_ != 0)
        return Failed<std::int32_t>{openCode_, "the controller cannot be opened"};
    return done;
}

Expected<SMCCodec::Block, std::int32_t> SimulatedSMCTransport::call(std::uint32_t selector,
                                                                    const SMCCodec::Block& input) {
    std::lock_guard lock(mutex_);
    // Recorded before any check, so requests() also holds blocks that were turned down.
    requests_.push_back(input);
    if (selector != SMCCodec::callSelector)
        return Failed<std::int32_t>{-1, "not the controller's call"};
    const SMCCodec::Param request = SMCCodec::decodeParam(input);
    const std::string key = keyText(request.key);
    // A scripted failure wins over the key table and returns before the read is noted, so
    // readKeys() leaves out reads that failed this way.
    if (const auto failure = failures_.find(key); failure != failures_.end())
        return Failed<std::int32_t>{failure->second, "the call about " + key + " fails"};
    // A key that is not in the table is no failure: the answer carries the key, and its other
    // fields keep their defaults.
    SMCCodec::Param answer;
    answer.key = request.key;
    const auto found = keys_.find(key);
    if (request.command == SMCCodec::commandReadKeyInfo && found != keys_.end()) {
        // The size is the one the key declares, not the length of its bytes; the two are set
        // independently.
        answer.dataSize = found->second.size;
        answer.dataType = SMCCodec::fourCC(found->second.type);
    } else if (request.command == SMCCodec::commandReadBytes) {
        readKeys_.push_back(key);
        if (found != keys_.end())
            for (std::size_t i = 0; i < found->second.bytes.size() && i < answer.bytes.size(); ++i)
                answer.bytes[i] = found->second.bytes[i];
    }
    return SMCCodec::encodeParam(answer);
}

void SimulatedSMCTransport::close() {}

void SimulatedSMCTransport::setServiceMissing(bool missing) {
    std::lock_guard lock(mutex_);
    serviceMissing_ = missing;
}

void SimulatedSMCTransport::setOpenCode(std::int32_t code) {
    std::lock_guard lock(mutex_);
    openCode_ = code;
}

void SimulatedSMCTransport::setKey(const std::string& key, Key value) {
    std::lock_guard lock(mutex_);
    keys_[key] = std::move(value);
}

void SimulatedSMCTransport::setFloat(const std::string& key, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Lowest byte first: 1.0 has the bits 0x3F800000 and is stored as 00 00 80 3F. setKey() takes
    // the mutex itself, so it must not be held here.
    setKey(key, {"flt ",
                 4,
                 {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                  static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}});
}

void SimulatedSMCTransport::setCallFailure(const std::string& key, std::int32_t code) {
    std::lock_guard lock(mutex_);
    failures_[key] = code;
}

int SimulatedSMCTransport::openCount() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

std::vector<std::string> SimulatedSMCTransport::readKeys() const {
    std::lock_guard lock(mutex_);
    return readKeys_;
}

std::vector<SMCCodec::Block> SimulatedSMCTransport::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace corvella::host

/*
 * Reads a key in two calls through a borrowed transport: the first asks for its size and type, the
 * second sends that size back and gets the bytes. readFloatValue() decodes what readRaw() returns,
 * and a failure at any step is passed up unchanged. The transport must outlive the reader.
 */
#include "CorvellaApp/System/SMCReader.h"

#include <algorithm>

namespace corvella {

using SMCCodec::SMCError;

SMCReader::SMCReader(host::SMCTransport& transport) : transport_(transport) {}

SMCReader::~SMCReader() {
    if (open_)
        transport_.close();
}

Done<SMCError> SMCReader::open() {
    if (!transport_.serviceExists())
        return SMCError::serviceNotFound().failed();
    if (const auto opened = transport_.open(); !opened)
        return SMCError::openFailed(opened.kind()).failed();
    // Set only once the transport has opened, so the destructor never closes a connection that
    // open() failed to make.
    open_ = true;
    return done;
}

Expected<SMCCodec::Param, SMCError> SMCReader::call(const SMCCodec::Param& request) {
    const auto reply = transport_.call(SMCCodec::callSelector, SMCCodec::encodeParam(request));
    if (!reply)
        return SMCError::callFailed(reply.kind()).failed();
    return SMCCodec::decodeParam(*reply);
}

Expected<SMCReader::RawValue, SMCError> SMCReader::readRaw(const std::string& key) {
    SMCCodec::Param info;
    info.key = SMCCodec::fourCC(key);
    info.command = SMCCodec::commandReadKeyInfo;
    const auto infoReply = call(info);
    if (!infoReply)
        return infoReply.failure();
    // A reply that reports no bytes is taken as an unknown key, and the second call is spared.
    if (infoReply->dataSize == 0)
        return SMCError::keyNotFound(key).failed();

    SMCCodec::Param read;
    read.key = info.key;
    read.dataSize = infoReply->dataSize;
    read.command = SMCCodec::commandReadBytes;
    const auto readReply = call(read);
    if (!readReply)
        return readReply.failure();

    // The reported size may exceed the bytes a reply holds: 40 reported with 32 held copies 32,
    // while the size field still says 40.
    const std::size_t count = std::min<std::size_t>(infoReply->dataSize, readReply->bytes.size());
    return RawValue{std::vector<std::uint8_t>(readReply->bytes.begin(),
                                              readReply->bytes.begin() + static_cast<std::ptrdiff_t>(count)),
                    SMCCodec::typeText(infoReply->dataType), infoReply->dataSize};
}

Expected<double, SMCError> SMCReader::readFloatValue(const std::string& key) {
    const auto raw = readRaw(key);
    if (!raw)
        return raw.failure();
    return SMCCodec::decodeValue(key, raw->bytes, raw->type, raw->size);
}

} // namespace corvella

#include "CorvellaApp/System/SMCReader.h"

#include <algorithm>

namespace corvella {

using SMCCodec::SMCError;

SMCReader::SMCReader(host::SMCTransport& transport) : transport_(transport) {}

SMCReader::~SMCReader() {
    if (open_)
        transport_.close();
}

void SMCReader::open() {
    if (!transport_.serviceExists())
        throw SMCError::serviceNotFound();
    const std::int32_t code = transport_.open();
    if (code != 0)
        throw SMCError::openFailed(code);
    open_ = true;
}

SMCCodec::Param SMCReader::call(const SMCCodec::Param& request) {
    const host::SMCTransport::Reply reply =
        transport_.call(SMCCodec::callSelector, SMCCodec::encodeParam(request));
    if (reply.code != 0)
        throw SMCError::callFailed(reply.code);
    return SMCCodec::decodeParam(reply.output);
}

SMCReader::RawValue SMCReader::readRaw(const std::string& key) {
    SMCCodec::Param info;
    info.key = SMCCodec::fourCC(key);
    info.command = SMCCodec::commandReadKeyInfo;
    const SMCCodec::Param infoReply = call(info);
    if (infoReply.dataSize == 0)
        throw SMCError::keyNotFound(key);

    SMCCodec::Param read;
    read.key = info.key;
    read.dataSize = infoReply.dataSize;
    read.command = SMCCodec::commandReadBytes;
    const SMCCodec::Param readReply = call(read);

    const std::size_t count = std::min<std::size_t>(infoReply.dataSize, readReply.bytes.size());
    return {std::vector<std::uint8_t>(readReply.bytes.begin(),
                                      readReply.bytes.begin() + static_cast<std::ptrdiff_t>(count)),
            SMCCodec::typeText(infoReply.dataType), infoReply.dataSize};
}

double SMCReader::readFloatValue(const std::string& key) {
    const RawValue raw = readRaw(key);
    return SMCCodec::decodeValue(key, raw.bytes, raw.type, raw.size);
}

} // namespace corvella

#pragma once

#include "CorvellaCore/System/SMCCodec.h"
#include "Host/SMCTransport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

// Reads numeric values of the system management controller by their four-character keys. Every
// read goes to the controller: first the key's size and type, then its bytes. A failure is the
// SMCCodec::SMCError that says what went wrong. Used by one sampler, one call at a time.
class SMCReader {
public:
    struct RawValue {
        std::vector<std::uint8_t> bytes;
        std::string type;
        std::uint32_t size = 0;

        bool operator==(const RawValue&) const = default;
    };

    explicit SMCReader(host::SMCTransport& transport);
    ~SMCReader();
    SMCReader(const SMCReader&) = delete;
    SMCReader& operator=(const SMCReader&) = delete;

    Done<SMCCodec::SMCError> open();
    bool isOpen() const { return open_; }
    // The bytes (at most 32), the type text and the size as the controller reports it.
    Expected<RawValue, SMCCodec::SMCError> readRaw(const std::string& key);
    Expected<double, SMCCodec::SMCError> readFloatValue(const std::string& key);

private:
    Expected<SMCCodec::Param, SMCCodec::SMCError> call(const SMCCodec::Param& request);

    host::SMCTransport& transport_;
    bool open_ = false;
};

} // namespace corvella

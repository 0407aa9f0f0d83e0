#pragma once

#include "CorvellaCore/System/SMCCodec.h"
#include "Host/SMCTransport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

// Reads numeric values of the system management controller by their four-character keys. Every
// read goes to the controller: first the key's size and type, then its bytes. Failures throw
// SMCCodec::SMCError. Used by one sampler, one call at a time.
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

    void open();
    bool isOpen() const { return open_; }
    // The bytes (at most 32), the type text and the size as the controller reports it.
    RawValue readRaw(const std::string& key);
    double readFloatValue(const std::string& key);

private:
    SMCCodec::Param call(const SMCCodec::Param& request);

    host::SMCTransport& transport_;
    bool open_ = false;
};

} // namespace corvella

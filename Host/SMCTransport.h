#pragma once

#include "CorvellaCore/System/SMCCodec.h"

#include <cstdint>

namespace corvella::host {

// The system management controller's user client: find its service, open a connection, exchange
// 80-byte parameter blocks, close. Used by one reader at a time.
class SMCTransport {
public:
    struct Reply {
        // 0 on success, else the kernel's return code.
        std::int32_t code = 0;
        SMCCodec::Block output{};
    };

    virtual ~SMCTransport() = default;

    // Whether the controller's service exists on this machine.
    virtual bool serviceExists() = 0;
    // Opens a connection; 0 on success, else the return code.
    virtual std::int32_t open() = 0;
    virtual Reply call(std::uint32_t selector, const SMCCodec::Block& input) = 0;
    virtual void close() = 0;
};

} // namespace corvella::host

#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "CorvellaCore/System/SMCCodec.h"

#include <cstdint>

namespace corvella::host {

// The system management controller's user client: find its service, open a connection, exchange
// 80-byte parameter blocks, close. Used by one reader at a time.
class SMCTransport {
public:
    virtual ~SMCTransport() = default;

    // Whether the controller's service exists on this machine.
    virtual bool serviceExists() = 0;
    // Opens a connection; the kernel's return code when it cannot.
    virtual Done<std::int32_t> open() = 0;
    // The output block of the call, or the kernel's return code when it fails.
    virtual Expected<SMCCodec::Block, std::int32_t> call(std::uint32_t selector, const SMCCodec::Block& input) = 0;
    virtual void close() = 0;
};

} // namespace corvella::host

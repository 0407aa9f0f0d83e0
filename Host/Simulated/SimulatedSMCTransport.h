#pragma once

#include "Host/SMCTransport.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corvella::host {

// A scriptable management controller: a table of keys with their type, size and bytes, a
// failure code per key, and switches for a missing service and a failing open. Counts what it
// was asked.
class SimulatedSMCTransport final : public SMCTransport {
public:
    struct Key {
        std::string type;
        std::uint32_t size = 0;
        std::vector<std::uint8_t> bytes;
    };

    bool serviceExists() override;
    Done<std::int32_t> open() override;
    Expected<SMCCodec::Block, std::int32_t> call(std::uint32_t selector, const SMCCodec::Block& input) override;
    void close() override;

    void setServiceMissing(bool missing);
    void setOpenCode(std::int32_t code);
    void setKey(const std::string& key, Key value);
    // A key whose value is a little-endian "flt ".
    void setFloat(const std::string& key, float value);
    // Calls about that key fail with the code.
    void setCallFailure(const std::string& key, std::int32_t code);

    int openCount() const;
    // The keys asked for with the read-bytes command, in order.
    std::vector<std::string> readKeys() const;
    // Every block sent, in order.
    std::vector<SMCCodec::Block> requests() const;

private:
    mutable std::mutex mutex_;
    bool serviceMissing_ = false;
    std::int32_t openCode_ = 0;
    std::map<std::string, Key> keys_;
    std::map<std::string, std::int32_t> failures_;
    int opens_ = 0;
    std::vector<std::string> readKeys_;
    std::vector<SMCCodec::Block> requests_;
};

} // namespace corvella::host

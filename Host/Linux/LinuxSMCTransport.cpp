#include "Host/Linux/LinuxSMCTransport.h"

#include "CorvellaCore/System/KernelText.h"
#include "Host/Linux/Files/KernelFile.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <system_error>

namespace corvella::host {

namespace {

// The return code of a call the driver cannot answer (kIOReturnUnsupported's value).
constexpr std::int32_t unsupported = static_cast<std::int32_t>(0xE00002C7);

std::optional<std::string> readText(const std::filesystem::path& path) {
    return KernelFile::read(path);
}

std::string keyText(std::uint32_t key) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>(key >> shift);
        if (byte != 0)
            text.push_back(byte);
    }
    return text;
}

} // namespace

LinuxSMCTransport::LinuxSMCTransport(std::filesystem::path root)
    : device_(std::move(root) / "sys/devices/platform/applesmc.768") {}

bool LinuxSMCTransport::serviceExists() {
    std::error_code error;
    return std::filesystem::is_directory(device_, error);
}

Done<std::int32_t> LinuxSMCTransport::open() {
    if (!serviceExists())
        return Failed<std::int32_t>{unsupported, "no controller device at " + device_.string()};
    return done;
}

std::optional<double> LinuxSMCTransport::value(const std::string& key) const {
    if (key == "FNum") {
        int count = 0;
        while (count < 64 &&
               std::filesystem::exists(device_ / ("fan" + std::to_string(count + 1) + "_input")))
            ++count;
        return count;
    }
    if (key.size() == 4 && key[0] == 'F' && key.substr(2) == "Ac" && key[1] >= '0' && key[1] <= '9') {
        const auto text = readText(device_ / ("fan" + std::to_string(key[1] - '0' + 1) + "_input"));
        const std::optional<std::int64_t> rpm = text ? KernelText::integer(*text) : std::nullopt;
        return rpm ? std::optional<double>(static_cast<double>(*rpm)) : std::nullopt;
    }
    for (int index = 1; index < 128; ++index) {
        const auto label = readText(device_ / ("temp" + std::to_string(index) + "_label"));
        if (!label)
            break;
        if (KernelText::trimmed(*label) != key)
            continue;
        const auto text = readText(device_ / ("temp" + std::to_string(index) + "_input"));
        const std::optional<std::int64_t> millidegrees = text ? KernelText::integer(*text) : std::nullopt;
        return millidegrees ? std::optional<double>(static_cast<double>(*millidegrees) / 1000.0)
                            : std::nullopt;
    }
    return std::nullopt;
}

Expected<SMCCodec::Block, std::int32_t> LinuxSMCTransport::call(std::uint32_t selector, const SMCCodec::Block& input) {
    const Failed<std::int32_t> unanswered{unsupported, "the controller's driver does not answer this call"};
    if (selector != SMCCodec::callSelector)
        return unanswered;
    const SMCCodec::Param request = SMCCodec::decodeParam(input);
    SMCCodec::Param answer;
    answer.key = request.key;
    const std::optional<double> found = value(keyText(request.key));
    if (request.command == SMCCodec::commandReadKeyInfo) {
        if (found) {
            answer.dataSize = 4;
            answer.dataType = SMCCodec::fourCC("flt ");
        }
    } else if (request.command == SMCCodec::commandReadBytes) {
        if (found) {
            const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(*found));
            for (int i = 0; i < 4; ++i)
                answer.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    } else {
        return unanswered;
    }
    return SMCCodec::encodeParam(answer);
}

} // namespace corvella::host

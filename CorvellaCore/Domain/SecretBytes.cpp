/*
 * Holds secret bytes in a vector and wipes them before the storage is given up. The destructor and
 * both assignments go through clear(), so that is the one place where wiping happens.
 */
#include "CorvellaCore/Domain/SecretBytes.h"

#include <string.h>

namespace corvella {

SecretBytes::SecretBytes(std::size_t size) : bytes_(size, 0) {}

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

SecretBytes::SecretBytes(const SecretBytes& other) : bytes_(other.bytes_) {}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {
    other.bytes_.clear();
}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
    // Without this test, self-assignment would wipe the very bytes to be copied.
    if (this != &other) {
        // Must come before the assignment, which may free the old buffer unwiped.
        clear();
        bytes_ = other.bytes_;
    }
    return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        clear();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    clear();
}

bool SecretBytes::operator==(const SecretBytes& other) const {
    if (bytes_.size() != other.bytes_.size())
        return false;
    // Every byte is compared, wherever the first difference lies, so the time taken does not tell
    // how much of a guess was right.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        difference |= static_cast<std::uint8_t>(bytes_[i] ^ other.bytes_[i]);
    return difference == 0;
}

void SecretBytes::clear() {
    // Wiping comes first because the vector's own clear() only sets the size to 0. explicit_bzero
    // is used since a plain memset on memory about to be freed may be optimised away.
    if (!bytes_.empty())
        explicit_bzero(bytes_.data(), bytes_.size());
    bytes_.clear();
}

} // namespace corvella

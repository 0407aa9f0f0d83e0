#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvella {

// Bytes of a secret (a key, a password). The buffer is wiped when the value is destroyed or
// overwritten, so no copy of the secret stays behind in freed memory. Moving leaves the source
// empty. Equality compares in constant time.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size);
    explicit SecretBytes(std::span<const std::uint8_t> bytes);
    SecretBytes(const SecretBytes& other);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    std::span<const std::uint8_t> span() const { return bytes_; }

    bool operator==(const SecretBytes& other) const;

    // Wipes and empties the buffer.
    void clear();

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace corvella

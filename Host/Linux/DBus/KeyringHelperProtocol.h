#pragma once

#include "CorvellaCore/Domain/SecretBytes.h"
#include "Host/Keychain.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the program and its keyring helper (`corvella-keyring`) say to each other: one request on
// the helper's standard input, one answer on its standard output. Both are binary records that
// begin with a version tag; a record that is cut short, longer than it says, or of another version
// is refused as a whole. Records that may carry the secret are SecretBytes, wiped when dropped.
namespace corvella::host::KeyringHelperProtocol {

// The file name of the helper (next to the program, or in the installed helper folder).
inline constexpr const char* helperFileName = "corvella-keyring";

// How long the helper waits for its request: the program writes it as soon as the helper starts.
inline constexpr std::chrono::seconds requestTimeLimit{5};
// The longest prompt time limit the helper takes from a request; a longer one is cut to this.
inline constexpr std::chrono::minutes longestPromptTimeLimit{10};
// How long the helper may take beyond its prompt time limit before it ends by itself. Longer than
// the program's own grace period (LinuxKeyringClient), so that while the program still waits it
// is the program that stops the helper and reports the keyring as locked; this bound only ends a
// helper that nobody waits for any more.
inline constexpr std::chrono::seconds ownGracePeriod{60};

// The longest the helper lives once it has a request with this prompt time limit: the limit (at
// most `longestPromptTimeLimit`) and `ownGracePeriod`, in whole seconds.
std::chrono::seconds callTimeLimit(std::chrono::milliseconds promptTimeLimit);

enum class Call : std::uint8_t { copy = 1, add = 2, remove = 3 };

struct Request {
    Call call = Call::copy;
    std::string service;
    std::string account;
    // The item's data, for `add` only.
    SecretBytes data;
    // How long the helper waits on a prompt of the keyring before it gives up as locked.
    std::chrono::milliseconds promptTimeLimit{0};
};

SecretBytes encode(const Request& request);
std::optional<Request> decodeRequest(std::span<const std::uint8_t> bytes);

// What a call that worked gives back: the item's data for a `copy`; for an `add`, a note of what
// the keychain did beyond what was asked, else empty.
struct Reply {
    std::string note;
    std::optional<SecretBytes> data;
    bool operator==(const Reply&) const = default;
};

// The answer to any call: what it gave back, or the keychain's failure.
using Answer = Expected<Reply, KeychainStatus>;

SecretBytes encode(const Answer& answer);
std::optional<Answer> decodeAnswer(std::span<const std::uint8_t> bytes);

} // namespace corvella::host::KeyringHelperProtocol

#include "Host/Linux/DBus/KeyringHelperProtocol.h"
#include "Host/Linux/DBus/LinuxKeyringClient.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corvella;
namespace Protocol = host::KeyringHelperProtocol;
using KeychainStatus = host::KeychainStatus;

namespace {

SecretBytes bytesOf(std::initializer_list<std::uint8_t> values) {
    const std::vector<std::uint8_t> held(values);
    return SecretBytes(std::span<const std::uint8_t>(held));
}

std::span<const std::uint8_t> view(const SecretBytes& bytes) {
    return {bytes.data(), bytes.size()};
}

// Every shorter prefix of a record, and the record with one byte more, is refused as a whole.
template <class Decode> void expectOnlyTheWholeRecordDecodes(const SecretBytes& record, Decode decode) {
    for (std::size_t size = 0; size < record.size(); ++size)
        EXPECT_FALSE(decode(view(record).first(size))) << "cut to " << size << " of " << record.size() << " bytes";
    std::vector<std::uint8_t> longer(record.data(), record.data() + record.size());
    longer.push_back(0);
    EXPECT_FALSE(decode(std::span<const std::uint8_t>(longer)));
    EXPECT_TRUE(decode(view(record)));
}

} // namespace

namespace {

struct RequestCase {
    const char* name;
    Protocol::Call call;
    std::string service;
    std::string account;
    SecretBytes data;
    std::chrono::milliseconds limit;
};

class KeyringHelperRequestTest : public ::testing::TestWithParam<RequestCase> {};

} // namespace

TEST_P(KeyringHelperRequestTest, KeepsEveryFieldAndRefusesDamagedRecords) {
    const RequestCase& sent = GetParam();
    Protocol::Request request;
    request.call = sent.call;
    request.service = sent.service;
    request.account = sent.account;
    request.data = sent.data;
    request.promptTimeLimit = sent.limit;
    const SecretBytes record = Protocol::encode(request);
    const auto received = Protocol::decodeRequest(view(record));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->call, sent.call);
    EXPECT_EQ(received->service, sent.service);
    EXPECT_EQ(received->account, sent.account);
    EXPECT_EQ(received->data, sent.data);
    EXPECT_EQ(received->promptTimeLimit, sent.limit);
    expectOnlyTheWholeRecordDecodes(record,
                                    [](auto bytes) { return Protocol::decodeRequest(bytes).has_value(); });
}

INSTANTIATE_TEST_SUITE_P(
    Calls, KeyringHelperRequestTest,
    ::testing::Values(RequestCase{"copy",
                                  Protocol::Call::copy,
                                  "com.morvantelsie.corvella.clipboard",
                                  "history-key",
                                  {},
                                  std::chrono::minutes(3)},
                      // Secret bytes of every value, zeros included, go through as they are.
                      RequestCase{"addWithBytesOfEveryKind", Protocol::Call::add, "s", "a",
                                  bytesOf({0, 1, 0xff, 0, 0x7f}), std::chrono::milliseconds(0)},
                      // Empty names and texts that are not ASCII.
                      RequestCase{"removeWithAnEmptyAndANonAsciiName",
                                  Protocol::Call::remove,
                                  "",
                                  "kh\xc3\xb3\x61",
                                  {},
                                  std::chrono::milliseconds(1)}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(KeyringHelperProtocolTest, RequestsOfAnotherVersionOrOfAnUnknownCallAreRefused) {
    // Another version's tag, or a call this version does not know, is refused.
    Protocol::Request request;
    SecretBytes record = Protocol::encode(request);
    record.data()[3] = '2';
    EXPECT_FALSE(Protocol::decodeRequest(view(record)));
    record = Protocol::encode(request);
    record.data()[4] = 9;
    EXPECT_FALSE(Protocol::decodeRequest(view(record)));
}

namespace {

struct AnswerCase {
    const char* name;
    Protocol::Answer answer;
};

class KeyringHelperAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

} // namespace

TEST_P(KeyringHelperAnswerTest, KeepsTheStatusTheTextAndTheData) {
    const Protocol::Answer& sent = GetParam().answer;
    const SecretBytes record = Protocol::encode(sent);
    const auto received = Protocol::decodeAnswer(view(record));
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, sent);
    expectOnlyTheWholeRecordDecodes(record,
                                    [](auto bytes) { return Protocol::decodeAnswer(bytes).has_value(); });
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeyringHelperAnswerTest,
    ::testing::Values(AnswerCase{"data", Protocol::Reply{{}, bytesOf({7, 7, 0, 7})}},
                      AnswerCase{"successWithAText", Protocol::Reply{"made the default keyring first", std::nullopt}},
                      AnswerCase{"notFound", host::KeychainFailure{KeychainStatus::itemNotFound,
                                                                    "The keyring item could not be found."}},
                      AnswerCase{"locked", host::KeychainFailure{KeychainStatus::interactionNotAllowed, "locked"}},
                      AnswerCase{"undecodableWithoutAText", host::KeychainFailure{KeychainStatus::decode, ""}}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(KeyringHelperProtocolTest, DataBesideAFailureIsRefused) {
    // Data beside a failure is no answer a keychain gives: it is refused rather than half-believed.
    // The record of a success with data, its status (after the four bytes of the version tag,
    // least significant byte first) turned into a failure's.
    SecretBytes record = Protocol::encode(Protocol::Reply{{}, bytesOf({1, 2})});
    auto status = static_cast<std::uint32_t>(KeychainStatus::itemNotFound);
    for (std::size_t i = 4; i < 8; ++i, status >>= 8)
        record.data()[i] = static_cast<std::uint8_t>(status & 0xffU);
    EXPECT_FALSE(Protocol::decodeAnswer(view(record)));
}

// The helper's own bound leaves the user the whole prompt time limit (cut to ten minutes) and
// lies beyond the program's grace period, so a program still waiting stops the helper first.
TEST(KeyringHelperProtocolTest, TheHelpersOwnBoundFollowsThePromptTimeLimit) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    EXPECT_EQ(Protocol::callTimeLimit(milliseconds(0)), seconds(60));
    EXPECT_EQ(Protocol::callTimeLimit(milliseconds(-5)), seconds(60));
    EXPECT_EQ(Protocol::callTimeLimit(milliseconds(1500)), seconds(62));
    EXPECT_EQ(Protocol::callTimeLimit(std::chrono::minutes(3)), seconds(240));
    EXPECT_EQ(Protocol::callTimeLimit(std::chrono::hours(5)), seconds(660));
    EXPECT_GT(Protocol::ownGracePeriod, host::LinuxKeyringClient::gracePeriod);
}

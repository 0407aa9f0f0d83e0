/*
 * Stores the idle-quit rules as text, picks the applications that get a new rule, and works out
 * which ones have been unused long enough to be asked to quit. due and nextDeadline both take
 * their times from deadline, so an application is listed by the first from the very moment the
 * second gives for it. Nothing is remembered between calls: the caller supplies the rules, the
 * last uses, the running and asked sets and the current time.
 */
#include "CorvellaCore/System/IdleQuit.h"

#include "CorvellaCore/Domain/NumberText.h"
#include "CorvellaCore/Domain/TextSplit.h"

#include <algorithm>
#include <vector>

namespace corvella::IdleQuit {

namespace {

// The time a rule falls due, when the application qualifies and the rule's time is representable.
std::optional<Date> deadline(const std::string& id, std::int64_t minutes, const std::map<std::string, Date>& lastUsed,
                             const std::set<std::string>& running, const std::optional<std::string>& frontmost,
                             const std::set<std::string>& asked) {
    // An absent `frontmost` equals no identifier, so it rules nobody out.
    if (!running.contains(id) || frontmost == id || asked.contains(id))
        return std::nullopt;
    // Without a recorded use there is no moment to count from, so the application has no deadline
    // instead of being due at once.
    const auto used = lastUsed.find(id);
    if (used == lastUsed.end())
        return std::nullopt;
    const std::optional<std::int64_t> seconds = ruleSeconds(minutes);
    if (!seconds)
        return std::nullopt;
    return used->second.addingSeconds(static_cast<double>(*seconds));
}

} // namespace

std::string encode(const std::map<std::string, std::int64_t>& rules) {
    std::string text;
    for (const auto& [identifier, minutes] : rules) {
        if (!text.empty())
            text += '\n';
        // Identifiers must hold neither "=" nor a line feed: nothing is escaped here, and decode
        // splits at both.
        text += identifier;
        text += '=';
        text += NumberText::formatInteger(minutes);
    }
    return text;
}

std::map<std::string, std::int64_t> decode(std::string_view text) {
    std::map<std::string, std::int64_t> rules;
    for (const std::string& line : splitDroppingEmpty(text, '\n')) {
        // Because empty pieces are dropped, "=a==30" still reads as a rule of 30 minutes for "a",
        // while "a=b=30" has three pieces and is skipped.
        const std::vector<std::string> pieces = splitDroppingEmpty(line, '=');
        if (pieces.size() != 2)
            continue;
        std::optional<std::int64_t> minutes = NumberText::parseInteger(pieces[1]);
        if (!minutes || *minutes < 1)
            continue;
        rules[pieces[0]] = *minutes;
    }
    return rules;
}

std::optional<std::size_t> choiceIndex(std::int64_t minutes) {
    for (std::size_t i = 0; i < minuteChoices.size(); ++i) {
        if (minuteChoices[i] == minutes)
            return i;
    }
    return std::nullopt;
}

std::vector<std::string> additions(const std::map<std::string, std::int64_t>& rules,
                                   const std::vector<std::string>& chosen) {
    std::vector<std::string> added;
    for (const std::string& id : chosen) {
        if (id.empty() || rules.contains(id) || id == "com.apple.finder" || id == "com.morvantelsie.corvella" ||
            id == ownDesktopIdentifier)
            continue;
        // The linear search removes repeats while keeping the order chosen, which a set would
        // lose.
        if (std::find(added.begin(), added.end(), id) == added.end())
            added.push_back(id);
    }
    return added;
}

std::optional<std::int64_t> ruleSeconds(std::int64_t minutes) {
    std::int64_t seconds = 0;
    // decode sets no upper limit on the minutes, so the product can exceed 64 bits; the overflow
    // is caught here before a wrapped value could pass for a deadline.
    if (__builtin_mul_overflow(minutes, std::int64_t{60}, &seconds))
        return std::nullopt;
    return seconds;
}

std::vector<std::string> due(const std::map<std::string, std::int64_t>& rules,
                             const std::map<std::string, Date>& lastUsed, const std::set<std::string>& running,
                             const std::optional<std::string>& frontmost, const std::set<std::string>& asked,
                             Date now) {
    std::vector<std::string> ids;
    // The map keeps its identifiers in ascending byte order, which is code-point order for UTF-8.
    for (const auto& [id, minutes] : rules) {
        const std::optional<Date> when = deadline(id, minutes, lastUsed, running, frontmost, asked);
        // The deadline itself counts as due: last used at second 1000 with a 15-minute rule, an
        // application is listed from second 1900 on.
        if (when && now >= *when)
            ids.push_back(id);
    }
    return ids;
}

std::optional<Date> nextDeadline(const std::map<std::string, std::int64_t>& rules,
                                 const std::map<std::string, Date>& lastUsed, const std::set<std::string>& running,
                                 const std::optional<std::string>& frontmost, const std::set<std::string>& asked) {
    std::optional<Date> earliest;
    for (const auto& [id, minutes] : rules) {
        const std::optional<Date> when = deadline(id, minutes, lastUsed, running, frontmost, asked);
        if (when && (!earliest || *when < *earliest))
            earliest = when;
    }
    return earliest;
}

} // namespace corvella::IdleQuit

/*
 * Filters and orders the rows of the process card and decides which of them may be signalled. Both
 * `filteredSorted` overloads go through one template and differ in the comparison they supply for
 * the status column. Text is compared through ICU: case folding for the filter, a collator for the
 * name order. Nothing is kept between calls; the rows are copied and the input stays as it was.
 */
#include "CorvellaCore/System/ProcessTable.h"

#include "CorvellaCore/Domain/EnumText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvella {

ProcessSort ProcessSort::clicked(ProcessSortKey column) const {
    if (column == key)
        return {key, !ascending};
    return {column, false};
}

namespace ProcessTable {

namespace {

// Full case folding can change the length of a text: "ß" becomes "ss", so the filter "STRASSE"
// finds "straße".
icu::UnicodeString folded(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.foldCase();
    return unicode;
}

// Names in the user's language order, ignoring case; plain folded text when no collator opens.
class NameOrder {
public:
    NameOrder() {
        UErrorCode status = U_ZERO_ERROR;
        // The POSIX locale's order puts every capital before every small letter; a session
        // without a language sorts by the common order instead.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX")
            locale = icu::Locale::getRoot();
        collator_.reset(icu::Collator::createInstance(locale, status));
        // A warning, such as falling back to default rules, is not a failure and keeps the
        // collator. Secondary strength ignores case but still tells accented letters apart.
        if (U_FAILURE(status))
            collator_.reset();
        else
            collator_->setStrength(icu::Collator::SECONDARY);
    }

    bool less(const std::string& a, const std::string& b) const {
        if (!collator_)
            return folded(a) < folded(b);
        // ICU calls do nothing when handed a failed status, so each comparison starts with a fresh
        // one.
        UErrorCode status = U_ZERO_ERROR;
        return collator_->compareUTF8(a, b, status) == UCOL_LESS;
    }

private:
    std::unique_ptr<icu::Collator> collator_;
};

// NaN figures sort as the smallest, so the order stays strict.
bool lessFigure(double a, double b) {
    // Two NaN figures compare as equal and keep their given order. Plain < would make NaN equal to
    // every number, which breaks the ordering that stable_sort requires.
    if (std::isnan(a))
        return !std::isnan(b);
    if (std::isnan(b))
        return false;
    return a < b;
}

template <typename Row, typename StatusLess>
std::vector<Row> filterAndSort(const std::vector<Row>& rows, std::string_view filter, ProcessSort sort,
                               StatusLess statusLess) {
    std::vector<Row> shown;
    for (const Row& row : rows)
        if (nameMatches(row.name, filter))
            shown.push_back(row);
    // Opened once per call, not per comparison, since creating a collator is costly.
    const NameOrder names;
    std::stable_sort(shown.begin(), shown.end(), [&](const Row& a, const Row& b) {
        switch (sort.key) {
        case ProcessSortKey::name:
            return names.less(a.name, b.name);
        case ProcessSortKey::status:
            return statusLess(a, b);
        case ProcessSortKey::cpu:
            return lessFigure(a.cpuPercent, b.cpuPercent);
        case ProcessSortKey::memory:
            return lessFigure(a.memoryMB, b.memoryMB);
        }
        return false;
    });
    // Reversing the result also reverses ties: rows A and B with equal figures, given in that
    // order, show as B, A when descending. An inverted comparison would leave them as A, B.
    if (!sort.ascending)
        std::reverse(shown.begin(), shown.end());
    return shown;
}

} // namespace

bool nameMatches(std::string_view name, std::string_view filter) {
    // ICU's indexOf gives -1 for an empty search text, so without this an empty filter would hide
    // every row.
    if (filter.empty())
        return true;
    return folded(name).indexOf(folded(filter)) >= 0;
}

std::vector<AppUsage> filteredSorted(const std::vector<AppUsage>& apps, std::string_view filter, ProcessSort sort) {
    return filterAndSort(apps, filter, sort, [](const AppUsage& a, const AppUsage& b) {
        return toString(a.status) < toString(b.status);
    });
}

std::vector<ProcessUsage> filteredSorted(const std::vector<ProcessUsage>& processes, std::string_view filter,
                                         ProcessSort sort) {
    return filterAndSort(processes, filter, sort,
                         [](const ProcessUsage& a, const ProcessUsage& b) { return a.pid < b.pid; });
}

bool canSignal(std::int32_t pid, std::string_view name, std::int32_t ownPid) {
    // To POSIX kill, 0 and negative ids mean groups of processes, and 1 is the init process.
    return pid >= 2 && pid != ownPid && name != "loginwindow";
}

} // namespace ProcessTable

} // namespace corvella

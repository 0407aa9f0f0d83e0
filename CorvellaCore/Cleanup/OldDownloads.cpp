/*
 * Decides by elapsed seconds, not by calendar days, whether a download is old.
 */
#include "CorvellaCore/Cleanup/OldDownloads.h"

namespace corvella::OldDownloads {

bool isOld(Date added, int days, Date now) {
    return now.secondsSince(added) > static_cast<double>(days) * 86400.0;
}

} // namespace corvella::OldDownloads

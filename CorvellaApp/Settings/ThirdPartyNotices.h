#pragma once

#include <QString>

namespace corvella {

// The licence notices of the components the application is built with, from the resource
// ":/ThirdPartyNotices.txt".
class ThirdPartyNotices {
public:
    static constexpr const char* resourcePath = ":/ThirdPartyNotices.txt";

    // The notices, read once per process the first time they are asked for; empty when the
    // resource is missing or cannot be read.
    static const QString& text();
    // How many times the resource has been read in this process.
    static int readCount();

    // The UTF-8 text of the resource at `path` (":/..."); empty when there is none.
    static QString read(const QString& path);
};

} // namespace corvella

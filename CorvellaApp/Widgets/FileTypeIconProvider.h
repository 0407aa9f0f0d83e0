#pragma once

#include <QFileIconProvider>

namespace corvella {

// The icons of a file chooser's rows as the file manager shows them: each file the icon theme's
// icon of its type (the MIME type's own icon, else its generic one), found from its name alone so
// that no file is read; folders the theme's folder. Where the theme has neither, Qt's own icon.
class FileTypeIconProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
};

} // namespace corvella

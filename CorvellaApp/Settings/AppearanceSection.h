#pragma once

#include <QGroupBox>

#include <string>
#include <vector>

class QButtonGroup;

namespace corvella {

struct SettingsDependencies;

// The "Appearance" section: the theme and the interface language as segmented pickers over the
// user defaults. Choosing another option stores it and applies it to the whole application at
// once; a stored text that matches no option stays stored until the user picks one.
class AppearanceSection : public QGroupBox {
    Q_OBJECT

public:
    explicit AppearanceSection(SettingsDependencies& dependencies, QWidget* parent = nullptr);

    // The stored theme text ("system" when none is stored).
    std::string themeRaw() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QButtonGroup* addPicker(const QString& label, const char* name,
                            const std::vector<std::pair<QString, QString>>& options);
    void chooseTheme(const QString& raw);
    void chooseLanguage(const QString& raw);
    void render();

    SettingsDependencies& dependencies_;
    QButtonGroup* theme_ = nullptr;
    QButtonGroup* language_ = nullptr;
};

} // namespace corvella

#include "CorvellaApp/MenuBar/MenuBarPanelView.h"

#include "CorvellaApp/MenuBar/MenuBarPanelContent.h"
#include "CorvellaApp/Shell/AppLocale.h"

#include <QVBoxLayout>

namespace corvella {

MenuBarPanelView::MenuBarPanelView(MenuBarPanelModels models, Actions actions, TabFactory makeTab,
                                   QWidget* parent)
    : QWidget(parent),
      content_(new MenuBarPanelContent(models, std::move(actions), std::move(makeTab), this)) {
    setObjectName(QStringLiteral("menuBarPanelView"));
    setFixedSize(panelSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content_);
}

void MenuBarPanelView::showEvent(QShowEvent* event) {
    // The language is "languagePreference" as stored now; the views hear of a change through the
    // language-change event.
    AppLocale::installTranslator();
    QWidget::showEvent(event);
}

} // namespace corvella

/*
 * Builds the whole tab in its constructor: a scroll area around one column of sections. The
 * sections are first gathered in their order on screen, two of them from optional factories, and
 * then laid out with dividers between them. The tab keeps no fields: the dependencies are passed
 * on to the sections, and Qt's parent links own the widgets.
 */
#include "CorvellaApp/MenuBar/ToolsTab.h"

#include "CorvellaApp/MenuBar/ColorPickerSection.h"
#include "CorvellaApp/MenuBar/KeepAwakeSection.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int sectionSpacing = 14;
constexpr int padding = 14;

// A plain-shadowed line is drawn in the palette's WindowText colour, so the text colour at 15%
// opacity gives a faint line on light and dark alike. The colour is taken once, when the divider
// is made.
QFrame* makeDivider(QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setObjectName(QStringLiteral("toolsDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette palette = divider->palette();
    QColor line = palette.color(QPalette::WindowText);
    line.setAlphaF(0.15);
    palette.setColor(QPalette::WindowText, line);
    divider->setPalette(palette);
    return divider;
}

} // namespace

ToolsTab::ToolsTab(Dependencies dependencies, ClosePanel closePanel, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("toolsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);

    // The padding lies in this widget rather than in `outer`, so it scrolls with the sections and
    // the scroll bar reaches the tab's edge.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("toolsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(sectionSpacing);

    std::vector<QWidget*> sections;
    if (dependencies.makePinSection)
        sections.push_back(dependencies.makePinSection(closePanel, content));
    sections.push_back(
        new ColorPickerSection(ColorPickerSection::Dependencies{.colorPicker = dependencies.colorPicker,
                                                                .copyFormat = dependencies.copyFormat},
                               content));
    if (dependencies.makeDropZoneSection)
        sections.push_back(dependencies.makeDropZoneSection(closePanel, content));
    sections.push_back(
        new KeepAwakeSection(KeepAwakeSection::Dependencies{.keepAwake = dependencies.keepAwake,
                                                            .workspace = dependencies.workspace,
                                                            .mainQueue = dependencies.mainQueue,
                                                            .clock = dependencies.clock},
                             content));
    // Turns false only once a section is really added, so a factory that returns null leaves no
    // stray divider. If the pin factory returns null and the drop zone's gives a section, three
    // sections get two dividers, and none stands above the color picker.
    bool first = true;
    for (QWidget* section : sections) {
        if (!section)
            continue;
        if (!first)
            column->addWidget(makeDivider(content));
        column->addWidget(section);
        first = false;
    }
    // Takes up the spare height, so that the sections stay together at the top.
    column->addStretch(1);
    // Comes after the layout is set, as QScrollArea requires, and makes the scroll area the owner
    // of `content`.
    scroll->setWidget(content);
}

} // namespace corvella

#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace corvella {
namespace {

TEST(LanguageFollowTest, AViewRetranslatesOnEachLanguageChangeReachingItAndStopsWithItsWidget) {
    QWidget window;
    auto* view = new QWidget(&window);
    int retranslated = 0;
    followLanguage(*view, [&] { ++retranslated; });

    // The application tells each window of a new language, and a window tells its children.
    QEvent languageChange(QEvent::LanguageChange);
    QApplication::sendEvent(&window, &languageChange);
    QApplication::sendEvent(&window, &languageChange);
    EXPECT_EQ(retranslated, 2);

    // Other changes leave the texts alone.
    QEvent fontChange(QEvent::FontChange);
    QApplication::sendEvent(view, &fontChange);
    EXPECT_EQ(retranslated, 2);

    delete view;
    QApplication::sendEvent(&window, &languageChange);
    EXPECT_EQ(retranslated, 2);
}

} // namespace
} // namespace corvella

// A shelf tile in a process of its own, for the tests that drag it into another program of a real
// desktop session: the drop zone's controller over an otherwise simulated host, holding the file
// named by the first argument, and the tile that carries it, shown at the top left of the screen
// above the other windows, its data answered by the real drag offers. Prints "ready" once the tile shows, and
// each line the drop zone logs
// ("dragged 1 item(s) out, operation 1" when a drag ended); runs until terminated.
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/ShelfDragView.h"
#include "Host/Linux/X11/LinuxDragOffers.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/FakeSettingsSource.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace corvella;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    host::SimulatedHost simulated(folder.path().toStdString());
    test::FakeSettingsSource settings;
    // The drag's data goes out as the program's does, through the real binding.
    host::LinuxDragOffers offers;
    DropZoneController::Dependencies dependencies = test::dropZoneDependencies(simulated);
    dependencies.dragOffers = &offers;
    DropZoneController controller(settings, std::move(dependencies));
    const ShelfItem item = ShelfItem::file(argv[1]);
    controller.add({item});

    ShelfDragView tile(controller);
    tile.setItems({item});
    tile.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    tile.setAutoFillBackground(true);
    QPalette palette = tile.palette();
    palette.setColor(QPalette::Window, QColor(0xd0, 0x40, 0x40));
    tile.setPalette(palette);
    tile.setGeometry(40, 120, 160, 160);
    tile.show();

    std::size_t printed = 0;
    QTimer lines;
    QObject::connect(&lines, &QTimer::timeout, [&] {
        const auto all = simulated.log.lines();
        for (; printed < all.size(); ++printed)
            std::printf("%s\n", all[printed].message.c_str());
        std::fflush(stdout);
    });
    lines.start(100);
    QTimer::singleShot(500, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}

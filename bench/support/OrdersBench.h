#pragma once

// The start of a ratio program over the order office: the offscreen platform, "--ratio" taken off
// the command line (these programs run the ratio alone), and the office's main database open, or
// the program stops.
#include <QApplication>

#include "../../tests/ordermgr/orders/OrdersOffice.h"
#include "BenchRatio.h"

namespace ordersbench {

class Program {
public:
    Program(int& argc, char** argv) : app(offscreen(argc), argv) {
        benchratio::ratioOnly(argc, argv);
        if (!office.openMain())
            qFatal("main database: %s", qPrintable(office.data.lastConnectionError()));
    }

    QApplication app;
    OrdersOffice office;

private:
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

} // namespace ordersbench

#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The rows the order book writes, as the order windows hand them over.
namespace ordermgr {

// The header values the order tab saves. The states (confirmation, audit, production status) are
// written by their own commands, never by a save.
struct OrderRecord {
    QString odid;
    QString cstid;
    QString cstnane;
    QString odhblx;
    double odzk = 100;
    double oddj = 0;
    QDate odjhrq;
    QString odywy;
    QString odjytk;
    QString odfyfs;
    QString odcyr;
    QDate odzdrq;
    QString odkdg;
    QString odshdz;
    QString odbdjy;
    QString odddyq;
    QString BODID;
    QString odgdy;
    QString odkhodid;
    QString odfzid;
};

// One order line as the editor shows and writes it (the editor's columns of ORDERDTLTABLE).
struct OrderLine {
    QString orderId;      // ID: the order the line belongs to (query mode shows lines of many orders)
    QString code;         // CPID
    QString code2;        // CPID2
    double quantity = 0;  // CPMC
    QString unit;         // CPDW
    double price = 0;     // CPDJ
    QString description;  // CPMS
    QString customerCode; // CPKHID
    QString setCodes;     // CPFZID
};

// A line of the grid at saving: where it stands and which stored row it is.
struct LineToSave {
    OrderLine line;
    int position = 0;     // KUOZHAN6: the grid row of the line's first row
    QString storedCode;   // CPID of the stored row the line is; empty for a line not stored yet
    bool changed = false; // its texts changed since loading; otherwise only its position is written
};

// The process lists of an order line as M_gongxu holds them.
struct LineLists {
    QString current;   // dqgx
    QString completed; // wcgx
    QString skipped;   // tg_gongxu
};

// One row of ddcpgxtable: an order line's record of one process.
struct ProcessRecord {
    QDateTime started;     // SXRQ
    QDateTime ended;       // XXRQ
    double total = 0;      // bdcps
    double takenOver = 0;  // CSD
    QString takenFrom;     // CSM
    QString unit;          // dw
    double qualified = 0;  // HGS
    double defects = 0;    // CBS
    double scrap = 0;      // BFS
    double supplement = 0; // BS
    double handedOver = 0; // JSD
    QString handedTo;      // JSM
    QString note;          // yy
    QString requirement;   // scbyq
};

// A worker's row of the piecework grid, its numbers already taken as whole numbers.
struct PieceworkRow {
    QString worker;
    double rate = 0;
    int qualified = 0;
    int defects = 0;
    int scrap = 0;
    int total = 0;
};

// What a start or a completion writes.
struct ProcessStep {
    QString order;
    QString product;
    QString process;
    ProcessRecord record;
    QList<PieceworkRow> piecework; // completion only: the rows to store
    bool createSupplement = false; // completion only: a supplement line for record.supplement > 0
};

// A shipment of one line: the product and the quantity of this shipment.
struct Shipment {
    QString product;
    double quantity = 0;
};

} // namespace ordermgr

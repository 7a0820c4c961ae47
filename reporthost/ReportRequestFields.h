#pragma once

#include <QString>
#include <array>

// The parsed report request the host serves: SELECT texts per dataset, the template name and the
// three integer keys. Filled once at start, from the command line or from reportinfoh.
struct ReportRequestFields {
    // Byte limits of the GBK text; longer values are cut without splitting a character.
    static constexpr int SelectLimit = 255;
    static constexpr int NameLimit = 64;

    QString header;                   // 表头
    QString body;                     // 表体
    QString subBody;                  // 孙体
    QString picture;                  // 图片, run on the picture database
    std::array<QString, 5> views;     // 视图条件, 视图条件2 .. 视图条件5
    QString templateName;             // 指定报表名, relative to fr3_files
    std::array<QString, 5> viewNames; // 单据视图名 .. 单据视图名5, stored only
    int serial = 0;                   // 单据流水号, stored only
    int combination = 0;              // 打印组合: 0 no request, else run it
    int printType = 0;                // 打印类型: 0 print, 1 preview, 2 design

    bool operator==(const ReportRequestFields&) const = default;
};

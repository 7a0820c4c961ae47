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

    // The SELECT text of the dataset templates name so ("表头", "表体", "孙体", "图片", "视图",
    // "视图2" .. "视图5"); empty for any other name.
    QString select(const QString& datasetName) const {
        if (datasetName == QStringLiteral("表头"))
            return header;
        if (datasetName == QStringLiteral("表体"))
            return body;
        if (datasetName == QStringLiteral("孙体"))
            return subBody;
        if (datasetName == QStringLiteral("图片"))
            return picture;
        if (datasetName == QStringLiteral("视图"))
            return views[0];
        for (int number = 2; number <= 5; ++number)
            if (datasetName == QStringLiteral("视图") + QString::number(number))
                return views[number - 1];
        return {};
    }

    bool operator==(const ReportRequestFields&) const = default;
};

// 批量添加颜色: the parts a batch run creates.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace picture {

// Batch creation of parts per colour from the shown part: one new part code per colour (the
// base code followed by the colour's suffix), or several colours on the shown code. The colour
// list and the suffixes are kept in "pl_add.txt" and "pl_add2.txt" of AppFolder, one per line, GBK.
class BatchPartCreation {
public:
    enum class Mode { SeparateCodes, SingleCode };

    static constexpr int MaximumCodeLength = 18;
    static constexpr int MaximumColourBytes = 12;
    static inline const QString ColoursFile = QStringLiteral("pl_add.txt");
    static inline const QString SuffixesFile = QStringLiteral("pl_add2.txt");

    struct Callbacks {
        std::function<bool(const QString& code)> exists;
        // Saves the shown part with this code and colour; throws what the save throws.
        std::function<void(const QString& code, const QString& colour)> save;
    };

    struct Report {
        QStringList created;  // codes (mode SeparateCodes) or colours (mode SingleCode) saved
        QStringList problems; // one text per line that was not created, naming the line
    };

    // The lines of a GBK file, line ends removed, trailing blank lines dropped; empty when the file
    // does not exist.
    static QStringList readLines(const QString& path);
    static bool writeLines(const QString& path, const QStringList& lines);

    // Creates what the lines ask for; a bad line is reported with its number and the others go on.
    // In mode SeparateCodes a code that exists already is left alone and reported.
    static Report run(const QString& baseCode, const QStringList& colours, const QStringList& suffixes,
                      Mode mode, const Callbacks& callbacks);
};

} // namespace picture

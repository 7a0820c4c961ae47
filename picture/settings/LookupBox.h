#pragma once

#include <QString>
#include <functional>

namespace picture {

// A drop-down box whose entries are a list of the settings table: a double-click adds an entry,
// a double-click with Ctrl held deletes the one shown.
struct LookupBox {
    enum Kind {
        PartClass,    // ComboBox4, dlei
        PartSubclass, // ComboBox5, the list named after the part class
        PartColour,   // ComboBox3, yse
        Process,      // ComboBox6, gylc
        Warehouse,    // ComboBox16, ckh
        Applicant,    // ComboBox17, slr
        BankAccount,  // ComboBox9, yhzh
        // The category lists of the product header.
        ProductClass,    // ComboBox11, bdlei
        ProductSubclass, // ComboBox12, bomzilei
        PlatingColour,   // ComboBox13, bduse
        PaintColour,     // ComboBox14, bqise
        Effect,          // ComboBox15, bzse
    };

    QString listName;
    int byteLimit = 0; // GBK bytes; 0 for none
    QString prompt;
    // Shown when the user lacks the right the box asks for.
    QString noRightNotice;
    // Shown when the text to delete is not among the entries.
    QString inconsistencyNotice;
    // The colour box also deletes the rows without a text.
    bool deletesEmptyText = false;
    // After an add, the box selects its first entry when it shows nothing (or this text).
    bool selectsFirstAfterAdd = false;
    QString placeholder;
    // Shown (caption "警告") when the last entry of the list has been deleted.
    QString lastEntryDeletedWarning;
    // What a "SET<coefficient>" command did: whether the entry changed, and the words for the user.
    struct CoefficientOutcome {
        bool changed = false;
        QString message;
    };
    // The class and subclass lists take "SET<coefficient>" as a command on the entry shown: the
    // routine changes the entry (its argument) when the command and the entry were sound.
    std::function<CoefficientOutcome(QString& entry, const QString& command)> setCoefficient;

    // The box of the kind; subclass boxes take the part class as their list name.
    static LookupBox of(Kind kind, const QString& partClass = {});
};

} // namespace picture

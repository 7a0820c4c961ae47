#pragma once

#include "SettingsNumbers.h"
#include <QString>
#include <optional>

namespace picture {

// Readers of the texts kept in the settings table. Each raises ConversionError for a text that
// does not read as what it should hold; the message names the text.
namespace settingstexts {

// The class and subclass coefficients and decimals, read as every program that prices products
// reads them.
using settingsnumbers::CoefficientKey;
using settingsnumbers::ParseCoefficient;
using settingsnumbers::ParseDecimal;
// A whole number (blanks around it allowed).
int ParseWholeNumber(const QString& text);

// The Version row: two mode characters, ":", a version of three characters, ";", a message and
// ";;" ("MM:5.9;请升级。;;"). A first mode character "M" forces the update.
struct VersionRow {
    double version = 0;
    QString message;
    bool forced = false;
};
VersionRow ParseVersionRow(const QString& text);

// What the start-up does with a Version row.
enum class VersionAction {
    None,            // the program is recent enough
    UpgradeDatabase, // an old database: upgrade its stock table and raise the row to 5.7
    ForceUpdate,     // show the message, start the updater, end
    OfferUpdate,     // ask; OK starts the updater and ends, Cancel goes on
};
VersionAction DecideVersionAction(const VersionRow& row, double programVersion);

// The text the program writes when a database has no Version row, and the one it raises an old
// database's row to after the stock table's upgrade.
QString InitialVersionText();
QString UpgradedVersionText();

} // namespace settingstexts

} // namespace picture

/*
 * Turns the rcinfo settings rows into a SystemSettings value. It starts from the struct's defaults
 * and overwrites one field for each row whose number it knows. Flags are read from rcflag through
 * isYes, numbers are parsed from rcflag, and only the company name comes from rctext.
 */
#include "ordermgr/core/SystemSettings.h"

#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

using orders::TrimRight;

bool SystemSettings::isYes(const QString& flag) {
    return TrimRight(flag) == QStringLiteral("是");
}

SystemSettings SystemSettings::fromRows(const QList<Row>& rows, QStringList* badRows) {
    SystemSettings s;
    // Indexed by number minus 1111, so row 1111 sets TransferApprovalRequired and row 1120 sets
    // SpareFlags[3]; the ten entries match the range checked in the loop.
    bool* const flags[] = {&s.TransferApprovalRequired,
                           &s.AllowPublicChat,
                           &s.AllowPrivateChat,
                           &s.AllowFileTransfer,
                           &s.LogPublicChat,
                           &s.LogPrivateChat,
                           &s.SpareFlags[0],
                           &s.SpareFlags[1],
                           &s.SpareFlags[2],
                           &s.SpareFlags[3]};
    // Records the trimmed value. Example: row 1201 with flag "abc  " is listed as 1201 ("abc").
    auto refuse = [badRows](const Row& row, const QString& value) {
        if (badRows)
            badRows->append(QStringLiteral("%1 (\"%2\")").arg(row.number).arg(value));
    };
    auto readInteger = [&](const Row& row, int& target) {
        const QString value = TrimRight(row.flag);
        bool ok = false;
        const int number = value.toInt(&ok);
        if (ok)
            target = number;
        else
            refuse(row, value);
    };

    // Rows are applied in order, so when a number appears twice the later row wins.
    for (const Row& row : rows) {
        const int n = row.number;
        if (n == 1) {
            // Longer company names are cut to 64 characters, not refused.
            s.CompanyName = TrimRight(row.text).left(64);
        } else if (n >= 1111 && n <= 1120) {
            *flags[n - 1111] = isYes(row.flag);
        } else if (n == 1200) {
            readInteger(row, s.MessagingOption);
        } else if (n == 1201) {
            readInteger(row, s.UdpPort);
        } else if (n == 1202) {
            readInteger(row, s.TcpFilePort);
        } else if (n == 1203) {
            const QString value = TrimRight(row.flag);
            bool ok = false;
            const float version = value.toFloat(&ok);
            if (ok)
                s.RequiredClientVersion = version;
            else
                refuse(row, value);
        } else if (n == 1204) {
            // Cut to 12 characters with no further check.
            s.VersionStatus = TrimRight(row.flag).left(12);
        } else if (n == 1205) {
            readInteger(row, s.SpareNumber);
        }
    }
    return s;
}

} // namespace ordermgr

/*
 * Collects every writing statement in the ordermgr, picture and shared source folders and holds
 * each against the Census table. literalsOf scans one file for its string literals and hands back
 * a copy with literals and comments blanked. writingStatements keeps the literals that match a
 * write keyword, plus the builder calls found in the blanked copy. rowOf picks each statement's
 * row by fragment, and newFragment proposes one when none fits. The first test fails for each
 * unmatched statement and each unused row, and the second requires a reason on every row and
 * prints a count per guard.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <vector>

// The census of writes: every statement in the programs and their shared code that inserts,
// updates or deletes, each held against the guard that keeps one workstation from writing over
// what another changed since it was shown. A new statement fails the census until its row is
// added below, naming its guard; a row whose statement is gone fails until it is removed. There
// is no kind for a write without a guard: a statement gets its guard before it gets its row.
//
// A statement is found as the SQL text of the source (adjacent string literals joined), or as a
// call of the statement builders insertSql() and updateSql(). Its row names the file, a fragment
// of the statement (lower case, blanks collapsed; the longest fragment that fits wins) and the
// guard; statements of one file with the same text share their row.

namespace {

// Each statement's row carries exactly one of these kinds. The tests match rows to statements by
// file and fragment only, so the guard and its reason are what the maintainer writes for the row.
enum class Guard {
    Loaded,      // the values the window loaded are in the WHERE; no row written is a conflict
    LockedState, // the stored state it changes is read under lock in the same unit first
    ChangeCount, // the record's change count must be the one shown, and moves with the write
    AppendOnly,  // a row of its own (a log, a slip, a message); nothing of another's is overwritten
    KeyRefused,  // an insert whose key, when taken, is refused by name
    OwnTable,    // a table only this workstation or connection writes
    NewOffice,   // an office being made, before any workstation uses it
};

// Gives the label that EveryRowNamesItsGuard prints for each kind. The switch covers all seven
// kinds, so the empty string after it is reached only by a value outside the enum.
const char* guardName(Guard guard) {
    switch (guard) {
    case Guard::Loaded:
        return "values loaded";
    case Guard::LockedState:
        return "stored state read under lock";
    case Guard::ChangeCount:
        return "change count";
    case Guard::AppendOnly:
        return "append-only";
    case Guard::KeyRefused:
        return "key refused by name";
    case Guard::OwnTable:
        return "a workstation's own table";
    case Guard::NewOffice:
        return "a new office";
    }
    return "";
}

// One census line. A statement is matched through file and fragment, while guard and why are only
// counted and checked for being present.
struct Row {
    // Must equal the statement's path exactly as QDir::relativeFilePath gives it from the source
    // root, with forward slashes, for example picture/products/CostStore.cpp. A row naming any
    // other path never matches and fails the first test.
    const char* file;
    // Compared only after collapsed(), so upper case and runs of blanks do not matter. For a
    // builder call it is part of the raw call line, quotes included, as in the rows starting with
    // insertsql( or updatesql(.
    const char* fragment;
    Guard guard;
    // The second test only requires that this not be blank once trimmed.
    const char* why;
};

// clang-format off
const Row Census[] = {
    {"ordermgr/bus/OfficeKeyStore.cpp", "insert into officekey(keyname,", Guard::KeyRefused, "a key made first by another copy is refused and read again"},
    {"ordermgr/bus/OfficeKeyStore.cpp", "update officekey set keyvalue", Guard::Loaded, "the damaged text read is in the WHERE; a key stored meanwhile by another copy is read again and kept"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odid= :k", Guard::ChangeCount, "the header save compares the order's change count shown"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odxgcs = odxgcs + 1 where odid = :id a", Guard::ChangeCount, "the order's count moves only from the count shown"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odxgcs = odxgcs + 1 where odid = :id r", Guard::ChangeCount, "moves the count, so that windows showing the order before refuse their saves"},
    {"ordermgr/core/OrderBook.cpp", "insert into ordertable(", Guard::KeyRefused, "a taken order number is refused by name"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odqr = :", Guard::LockedState, "the order's states are read under lock and checked first (requireStates)"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odshname", Guard::LockedState, "the order's states are read under lock and checked first (requireStates)"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt =", Guard::LockedState, "every command that sets it reads and checks the order's states under lock first (requireStates)"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odywy =", Guard::ChangeCount, "the order's count must be the one the header shows and moves in the same unit first, so that windows showing the order before refuse their saves"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set odid = :", Guard::KeyRefused, "a taken order number is refused by name before the renumbering"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set id =", Guard::KeyRefused, "a taken order number is refused by name before the renumbering"},
    {"ordermgr/core/OrderBook.cpp", "update %1 set ddcph = cast(:ne", Guard::KeyRefused, "a taken order number is refused by name before the renumbering"},
    {"ordermgr/core/OrderBook.cpp", "update m_gongxu set ddid = :to", Guard::KeyRefused, "a taken order number is refused by name before the renumbering"},
    {"ordermgr/core/OrderBook.cpp", "insert into ordertable(odid,cs", Guard::KeyRefused, "a taken order number is refused by name before the renumbering"},
    {"ordermgr/core/OrderBook.cpp", "delete from ordertable where odid = :id", Guard::LockedState, "the order's confirmation, status and change count read with lock in the deleting unit and compared with those shown; a confirmed order stays"},
    {"ordermgr/core/OrderBook.cpp", "delete from orderdtltable where id = :id", Guard::LockedState, "the header's delete reads the order with lock in its unit and compares it with what was shown; removeLines compares the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "delete from m_gongxu where ddid = :order", Guard::LockedState, "the order list's delete reads the order with lock and compares it with the list; the process tab's reads the lines' lists with lock and compares those shown"},
    {"ordermgr/core/OrderBook.cpp", "delete from ddcpgxtable where ddcph star", Guard::LockedState, "the order's confirmation, status and change count read with lock in the deleting unit and compared with the list's"},
    {"ordermgr/core/OrderBook.cpp", "delete from ddsspj where ddcph star", Guard::LockedState, "the order's confirmation, status and change count read with lock in the deleting unit and compared with the list's"},
    {"ordermgr/core/OrderBook.cpp", "delete from orderdtltable where id = :or", Guard::LockedState, "the order's confirmation, status and change count read with lock in the deleting unit and compared with the list's"},
    {"ordermgr/core/OrderBook.cpp", "delete from ordertable where odid = :ord", Guard::LockedState, "the order's confirmation, status and change count read with lock in the deleting unit and compared with the list's"},
    {"ordermgr/core/OrderBook.cpp", "delete from orderdtltable where id = :id and cpid = :cpid", Guard::ChangeCount, "the editor's lines are saved only from the change count shown; removeLines compares the count shown too"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set cpid = :newcpid wher", Guard::ChangeCount, "the editor's lines are saved only from the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set cpid = :newcpid, cpid2 = :cpid2, cpmc = :cpmc, cpdw = :cpdw, cpdj", Guard::ChangeCount, "the editor's lines are saved only from the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set cpid = :newcpid, cpid2 = :cpid2, cpmc = :cpmc, cpdw = :cpdw, cpxj", Guard::ChangeCount, "the editor's lines are saved only from the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set kuozhan6 =", Guard::ChangeCount, "the editor's lines are saved only from the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpct, cpsh, cpms, cpkhid, cpfzid, kuozhan6)", Guard::ChangeCount, "the editor's lines are saved only from the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpxj,", Guard::ChangeCount, "the editor's lines are saved only from the change count shown"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set cpmc=", Guard::KeyRefused, "a parts order is made only where its number is not stored yet, in that unit"},
    {"ordermgr/core/OrderBook.cpp", "insert into orderdtltable(id,cpid,cpid2,", Guard::KeyRefused, "a parts order is made only where its number is not stored yet, in that unit"},
    {"ordermgr/core/OrderBook.cpp", "insert into ordertable(odid, c", Guard::KeyRefused, "the view adds a header or line only where none is stored"},
    {"ordermgr/core/OrderBook.cpp", "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpct, cpsh, cpms, cpkhid, cpfzid, kuozhan5)", Guard::KeyRefused, "the view adds a header or line only where none is stored"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set cpid = :cp", Guard::Loaded, "the view line's values shown are in the WHERE"},
    {"ordermgr/core/OrderBook.cpp", "delete from orderdtltable where id = :id and cpid = :st", Guard::Loaded, "the view line's values shown are in the WHERE"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt='已转单'", Guard::LockedState, "the WHERE holds the transfer mark expected; false when it moved"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt='未转单'", Guard::LockedState, "the WHERE holds the transfer mark expected; false when it moved"},
    {"ordermgr/core/OrderBook.cpp", "insert into m_gongxu(ddid,cpid,scby", Guard::LockedState, "runs in the unit that moved the transfer mark from the state expected"},
    {"ordermgr/core/OrderBook.cpp", "delete from m_gongxu where ddid = :id", Guard::LockedState, "runs in the unit that moved the transfer mark from the state expected"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set kuozhan9 = :n w", Guard::LockedState, "runs in the unit that moved the transfer mark from the state expected"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set kuozhan9 = :fin", Guard::LockedState, "runs in the unit that moved the transfer mark from the state expected"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set cpsh", Guard::Loaded, "the WHERE holds the confirmation mark shown"},
    {"ordermgr/core/OrderBook.cpp", "insert into ddsspj(ddcph,pjbh,", Guard::KeyRefused, "a row stored elsewhere under the same code is refused by name, the list read again"},
    {"ordermgr/core/OrderBook.cpp", "update ddsspj set pjbh=:code,s", Guard::Loaded, "the row's columns as the form read or saved them are in the WHERE; a row changed, renamed or gone elsewhere is refused by name"},
    {"ordermgr/core/OrderBook.cpp", "insert into ddcpgxtable(ddcph,gxm,nyd,gj,bdcp", Guard::KeyRefused, "a row stored elsewhere under the same code is refused by name, the list read again"},
    {"ordermgr/core/OrderBook.cpp", "update ddcpgxtable set gxm=:co", Guard::Loaded, "the columns the form writes, as it read or saved them, are in the WHERE (the piece rate and production's records are others'); a row changed, renamed or gone elsewhere is refused by name"},
    {"ordermgr/core/OrderBook.cpp", "delete from ddsspj where ddcph = :k", Guard::Loaded, "the row's values as read are in the WHERE; a row changed or gone elsewhere is refused by name"},
    {"ordermgr/core/OrderBook.cpp", "delete from ddcpgxtable where ddcph = :k", Guard::Loaded, "the row's values as read are in the WHERE; a row changed or gone elsewhere is refused by name"},
    {"ordermgr/core/OrderBook.cpp", "update m_gongxu set dqgx= :dq,", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first (start, skip, complete, stages)"},
    {"ordermgr/core/OrderBook.cpp", "delete from m_gongxu where ddid = :order and", Guard::LockedState, "the line's lists read with lock in the deleting unit and compared with those shown"},
    {"ordermgr/core/OrderBook.cpp", "update m_gongxu set tg_gongxu=", Guard::LockedState, "a skipped process taken up again: the line's lists are read with lock, the process must still be skipped"},
    {"ordermgr/core/OrderBook.cpp", "update ddcpgxtable set %1=:hk5", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first"},
    {"ordermgr/core/OrderBook.cpp", "insert into ddcpgxtable(ddcph,gxm,nyd,gj,%1,b", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt= :status, odsxrq", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt= :status wh", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt= :status, odxxrq", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set wcsl=", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first"},
    {"ordermgr/core/OrderBook.cpp", "insert into ddcpgxtable(ddcph,gxm,nyd,gj,sxrq", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first; a supplement already made is refused"},
    {"ordermgr/core/OrderBook.cpp", "insert into m_gongxu(ddid,cpid,dqgx", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first; a supplement already made is refused"},
    {"ordermgr/core/OrderBook.cpp", "insert into orderdtltable(id,cpid,cpmc)", Guard::LockedState, "the line's process lists are read with lock and compared with those shown first; a supplement already made is refused"},
    {"ordermgr/core/OrderBook.cpp", "update ddcpgxtable set gj = :g", Guard::LockedState, "提交工价 reads the stored rate with lock and compares the rate copied"},
    {"ordermgr/core/OrderBook.cpp", "update orderdtltable set fhsl=", Guard::LockedState, "the order's header and lines are read with lock and compared with the totals shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt='发货进行中', od", Guard::LockedState, "the order's header and lines are read with lock and compared with the totals shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt='发货进行中' whe", Guard::LockedState, "the order's header and lines are read with lock and compared with the totals shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set skcs= sk", Guard::LockedState, "the order's header and lines are read with lock and compared with the totals shown first"},
    {"ordermgr/core/OrderBook.cpp", "update ordertable set oddqzt='等待结帐'", Guard::LockedState, "the order's header and lines are read with lock and compared with the totals shown first; a paid order is never turned back"},
    {"ordermgr/core/OrderBook.cpp", "execute procedure setskandfh(:", Guard::LockedState, "the order's header and lines are read with lock and compared with the totals shown first"},
    {"ordermgr/core/SettingsTable.cpp", "update rcinfo set rcflag = :rc", Guard::LockedState, "the row read with lock in the unit must be as shown (the flag before the click, the console's value read at show) or already the new one"},
    {"ordermgr/core/UserTable.cpp", "insert into musertable(userid,", Guard::KeyRefused, "a name stored meanwhile (letter case aside) is looked for in the unit and refused by name"},
    {"ordermgr/core/UserTable.cpp", "update musertable set mpasswor", Guard::Loaded, "written after the stored password was checked against the one typed"},
    {"ordermgr/core/UserTable.cpp", "update musertable set mpasswords = :password where userid = :userid and mpasswords", Guard::Loaded, "an older password form made a hash at login: the stored text compared is in the WHERE; changed meanwhile, it stays and the login is refused"},
    {"ordermgr/core/UserTable.cpp", "delete from musertable where userid = :userid and", Guard::Loaded, "the user's values shown are in the WHERE"},
    {"ordermgr/core/UserTable.cpp", "update musertable set mck=:mck,msr=:msr,mxg=:mxg,msc=:msc,msh=:msh,mdy=:mdy,mgl=:mgl where userid = :userid an", Guard::Loaded, "the user's values shown are in the WHERE"},
    {"ordermgr/customers/CustomerStore.cpp", "insert into customertable(csti", Guard::KeyRefused, "a taken customer number is refused by name"},
    {"ordermgr/customers/CustomerStore.cpp", "update customertable set cstid", Guard::Loaded, "the customer's values shown are in the WHERE"},
    {"ordermgr/customers/CustomerStore.cpp", "delete from customertable wher", Guard::Loaded, "the customer's values shown are in the WHERE"},
    {"ordermgr/orderentry/OrderStore.cpp", "update customertable set csljx", Guard::LockedState, "in the confirmation's unit, after the order's states were read under lock"},
    {"ordermgr/orderentry/OrderStore.cpp", "insert into scinfo(scddh,scgx,", Guard::AppendOnly, "a production message of its own"},
    {"ordermgr/orderentry/OrderStore.cpp", "update scinfo set scddh = :to", Guard::KeyRefused, "the order's messages follow a renumbering whose new number was refused when taken"},
    {"ordermgr/partsneed/PartsNeedStore.cpp", "delete from chosen_keys", Guard::OwnTable, "a temporary table of the connection"},
    {"ordermgr/partsneed/PartsNeedStore.cpp", "insert into chosen_keys (id) v", Guard::OwnTable, "a temporary table of the connection"},
    {"ordermgr/piecerate/PieceRateStore.cpp", "insert into tb_jjgz(fd_sj,fd_g", Guard::AppendOnly, "new piece-rate records"},
    {"ordermgr/piecerate/PieceRateStore.cpp", "delete from tb_jjgz where fd_i", Guard::Loaded, "each listed record by key with the values listed"},
    {"ordermgr/piecereport/PieceReportStore.cpp", "insert or replace into ddtable", Guard::OwnTable, "the workstation's local piece-rate file"},
    {"ordermgr/piecereport/PieceReportStore.cpp", "update ddtable set gj = ?, bds", Guard::OwnTable, "the workstation's local piece-rate file"},
    {"ordermgr/piecereport/PieceReportStore.cpp", "delete from ddtable where ddid = ?", Guard::OwnTable, "the workstation's local piece-rate file"},
    {"ordermgr/piecereport/PieceReportStore.cpp", "delete from ddtable where ddid = ? and gx", Guard::OwnTable, "the workstation's local piece-rate file"},
    {"ordermgr/piecereport/PieceReportStore.cpp", "update ddtable set ygj = ? whe", Guard::OwnTable, "the workstation's local piece-rate file"},
    {"ordermgr/plating/PlatingStore.cpp", "update dianduh set dianduchang", Guard::LockedState, "the stored document is held and compared with the one shown first"},
    {"ordermgr/plating/PlatingStore.cpp", "delete from dianduh where id=:", Guard::LockedState, "the stored document is held and compared with the one shown first"},
    {"ordermgr/plating/PlatingStore.cpp", "insert into dianduh(id,danjule", Guard::LockedState, "the stored document is held and compared with the one shown first"},
    {"ordermgr/plating/PlatingStore.cpp", "delete from diandub where id=:", Guard::LockedState, "the stored document is held and compared with the one shown first"},
    {"ordermgr/plating/PlatingStore.cpp", "insert into diandub(id,danjule", Guard::LockedState, "the stored document is held and compared with the one shown first"},
    {"ordermgr/plating/PlatingStore.cpp", "update dianduh set shifoushenh", Guard::LockedState, "the mark holds the header, then the document is compared with the one shown"},
    {"ordermgr/process/ProcessStore.cpp", "insert into tb_jjgz(fd_gh,fd_d", Guard::LockedState, "in the completion's unit, after the line's lists were read with lock and found as shown"},
    {"ordermgr/processtab/ProcessTabStore.cpp", "update fuzuxinxi set text = :t", Guard::LockedState, "the stored process order read with lock in the unit, written only while it is the one loaded"},
    {"ordermgr/processtab/ProcessTabStore.cpp", "insert into fuzuxinxi(name, te", Guard::KeyRefused, "added only where the unit finds no process order and the page loaded none; one stored meanwhile is refused by name"},
    {"ordermgr/prodmsg/ProductionMessageStore.cpp", "insert into scinfo(scddh,scgx,", Guard::AppendOnly, "a production message of its own"},
    {"ordermgr/prodmsg/ProductionMessageStore.cpp", "delete from scinfo", Guard::Loaded, "only keys up to the newest stored when the list was read (or sent from here since); a message stored later stays"},
    {"ordermgr/prodmsg/ProductionMessageStore.cpp", "delete from scinfo where scid", Guard::AppendOnly, "messages are never changed; one is deleted by its own key"},
    {"ordermgr/search/MemoStore.cpp", "insert into", Guard::AppendOnly, "memos are never changed; one is deleted by its own key"},
    {"ordermgr/search/MemoStore.cpp", "delete from", Guard::AppendOnly, "memos are never changed; one is deleted by its own key"},
    {"ordermgr/settings/CompanyInfoStore.cpp", "update rcinfo set rctext = :rc", Guard::Loaded, "the setting shown is in the WHERE"},
    {"ordermgr/settings/SettingsListStore.cpp", "insert into gxsdtable(gxm,scxh", Guard::KeyRefused, "a taken name is refused by name"},
    {"ordermgr/settings/SettingsListStore.cpp", "delete from gxsdtable where gx", Guard::Loaded, "the name is the whole row shown (unique; its other columns always 0) and is in the WHERE; a name gone meanwhile is named"},
    {"ordermgr/settings/SettingsListStore.cpp", "insert into cksdtable(ckm,scxh", Guard::KeyRefused, "a taken name is refused by name"},
    {"ordermgr/settings/SettingsListStore.cpp", "delete from cksdtable where ck", Guard::LockedState, "refused while the store holds stock (the WHERE reads it)"},
    {"ordermgr/store/FinishedStore.cpp", "insert into tb_cpcrkb(fb_rkdh,", Guard::AppendOnly, "slip rows of their own"},
    {"ordermgr/store/FinishedStore.cpp", "insert into tb_cpcckb(fb_ckdh,", Guard::AppendOnly, "slip rows of their own"},
    {"ordermgr/store/FinishedStore.cpp", "update tb_cpzkb set fb_sl=fb_sl+:sl", Guard::LockedState, "the stock row changed in place; an issue only where it holds the quantity"},
    {"ordermgr/store/FinishedStore.cpp", "update tb_cpzkb set fb_sl=fb_sl-:sl", Guard::LockedState, "the stock row changed in place; an issue only where it holds the quantity"},
    {"ordermgr/store/FinishedStore.cpp", "insert into tb_cpzkb(fb_cph,fb", Guard::LockedState, "the stock row changed in place; an issue only where it holds the quantity"},
    {"picture/login/LoginService.cpp", "insert into yonghuming (", Guard::KeyRefused, "a taken user name is refused by name"},
    {"picture/login/LoginService.cpp", "delete from yonghuming where n", Guard::Loaded, "the user's values shown are in the WHERE"},
    {"picture/login/LoginService.cpp", "update yonghuming set", Guard::Loaded, "the boxes written are in the WHERE with the values the form showed (a name typed: read before the question)"},
    {"picture/login/LoginService.cpp", "update yonghuming set pw = :pw", Guard::Loaded, "the stored password just proved (or the one the form showed) is in the WHERE"},
    {"picture/materials/MaterialStore.cpp", "delete from ljxinxib where ljb", Guard::Loaded, "the part's values shown (the page's record or the list's row) are in the WHERE; changed or gone elsewhere: named, nothing deleted"},
    {"picture/materials/MaterialStore.cpp", "delete from ljyanse where ljbh", Guard::Loaded, "follows the part's delete in its unit, only where the part held the values shown; a colour added meanwhile waits on the part's row lock"},
    {"picture/materials/MaterialStore.cpp", "update gyslhdzb set wfbh=null", Guard::Loaded, "follows the part's delete in its unit, only where the part held the values shown"},
    {"picture/materials/MaterialStore.cpp", "update ljxinxib set suxs= :sta", Guard::LockedState, "the stored lock read with lock in the unit; set only while it is the one shown, else named with the lock stored"},
    {"picture/materials/MaterialStore.cpp", "updatesql(qstringliteral(\"ljyanse\"), written,", Guard::Loaded, "only the columns changed, with the stored values shown in the WHERE"},
    {"picture/materials/MaterialStore.cpp", "insert into ljyanse(ljbh,yanse", Guard::KeyRefused, "the part read with lock and the colour looked up in the unit; a colour added elsewhere is refused by name"},
    {"picture/materials/MaterialStore.cpp", "update ljxinxib set rgf = rgf + bzc", Guard::LockedState, "the stored prices raised in place, nothing taken from the screen"},
    {"picture/materials/MaterialStore.cpp", "update ljxinxib set rgf = rgf - bzc", Guard::LockedState, "the stored prices lowered in place, nothing taken from the screen"},
    {"picture/materials/MaterialStore.cpp", "update ljxinxib set bzjj= :pri", Guard::LockedState, "worked out from the part row read with lock in the unit that writes it"},
    {"picture/materials/MaterialStore.cpp", "update ljxinxib set ljbh=:n wh", Guard::KeyRefused, "a taken part code is refused by name before the renaming"},
    {"picture/materials/MaterialStore.cpp", "update ljyanse set ljbh=:n whe", Guard::KeyRefused, "a taken part code is refused by name before the renaming"},
    {"picture/materials/MaterialStore.cpp", "update gyslhdzb set wfbh=:n wh", Guard::KeyRefused, "a taken part code is refused by name before the renaming"},
    {"picture/materials/PictureStore.cpp", "delete from tupianb where bianh=:code", Guard::LockedState, "a delete reads the record's lock with lock in the same unit first; a replacement writes the picture chosen"},
    {"picture/materials/PictureStore.cpp", "insert into tupianb(bianh,tupi", Guard::LockedState, "in a unit that read the part's or the product's lock with lock first; locked or gone: named, nothing stored"},
    {"picture/materials/PictureStore.cpp", "update tupianb set bianh= :new", Guard::KeyRefused, "follows a renaming whose new code was refused when taken"},
    {"picture/products/BomLineStore.cpp", "delete from pjyyb where lineid", Guard::LockedState, "the line is read with lock and compared with the one shown, its product's lock read with lock, in the deleting unit"},
    {"picture/products/BomLineStore.cpp", "delete from gyyyb where lineid", Guard::LockedState, "the line is read with lock and compared with the one shown, its product's lock read with lock, in the deleting unit"},
    {"picture/products/BomLineStore.cpp", "delete from pjyyb where cpbh=", Guard::LockedState, "the product's lock and lines are read with lock in the deleting unit, the lines of the variant shown compared with those listed"},
    {"picture/products/BomLineStore.cpp", "delete from gyyyb where cpbh=", Guard::LockedState, "the product's lock and lines are read with lock in the deleting unit, the lines of the variant shown compared with those listed"},
    {"picture/products/CostStore.cpp", "update bombiao set zong= :v where id= :id", Guard::LockedState, "the product row and its lines are read with lock in the storing unit; a net cost from the grids is stored only while they list the stored lines"},
    {"picture/products/CostStore.cpp", "update bomyanse set jingchengben= :v where id= :id and duse=", Guard::LockedState, "the variant shown and the lines are read with lock in the storing unit; its mask and the lines must be those shown"},
    {"picture/products/CostStore.cpp", "update bomyanse set jingchengben= :v where id= :id and maskcode= :m", Guard::LockedState, "worked out from the product's lines and variants read with lock in the same unit"},
    {"picture/products/CostStore.cpp", "update pjyyb set danjia= :kh1,", Guard::LockedState, "each line is read again with lock in the writing unit and the difference worked out from it; a line gone or given another part is left"},
    {"picture/products/CostStore.cpp", "update bombiao set zong= zong", Guard::LockedState, "moved by the difference of the line read with lock in the same unit"},
    {"picture/products/ProductStore.cpp", "update %1 set cpbh= :to where", Guard::KeyRefused, "a taken product code is refused by name before the renaming"},
    {"picture/products/ProductStore.cpp", "update bombiao set lbie = :kh1", Guard::LockedState, "the stored lock is read with lock in the unit and must be the one shown (the other state than asked)"},
    {"picture/products/ProductStore.cpp", "update bombiao set zhuanse= :k", Guard::LockedState, "stamps a strategy change in its unit, after the line was read with lock and compared with the one shown; a save stamps in its own guarded statement"},
    {"picture/products/ProductStore.cpp", "delete from bomyanse where id", Guard::LockedState, "the product's row is read with lock in the deleting unit: open, and the values the list showed"},
    {"picture/products/ProductStore.cpp", "delete from pjyyb where cpbh=", Guard::LockedState, "the product's row is read with lock in the deleting unit: open, and the values the list showed"},
    {"picture/products/ProductStore.cpp", "delete from gyyyb where cpbh=", Guard::LockedState, "the product's row is read with lock in the deleting unit: open, and the values the list showed"},
    {"picture/products/ProductStore.cpp", "delete from bombiao where cpbh", Guard::LockedState, "the product's row is read with lock in the deleting unit: open, and the values the list showed"},
    {"picture/products/VariantStore.cpp", "insert into bomyanse(id,duse,q", Guard::KeyRefused, "the product row is read with lock first; colours stored since are refused by name, the bit taken from the variants read under that lock"},
    {"picture/products/VariantStore.cpp", "update bomyanse set duse=:kh1,", Guard::Loaded, "the key, mask and remark shown are in the WHERE; colours another variant holds are refused by name"},
    {"picture/products/VariantStore.cpp", "update %1 set maskcode=bitnotand(maskcode,%2)", Guard::LockedState, "the variant is read with lock in the deleting unit and compared with the one shown; its bit comes from that row"},
    {"picture/products/VariantStore.cpp", "delete from bomyanse where id=", Guard::LockedState, "deletes only while the variant read with lock in the unit is the one shown"},
    {"picture/products/VariantStore.cpp", "update %1 set maskcode=bitnotand(maskcode,(select maskcode from bombia", Guard::LockedState, "the product row and the line are read with lock in the unit; both masks must be those shown"},
    {"picture/products/VariantStore.cpp", "update %1 set maskcode=bitnotand(maskcode,(select maskcode from bomyan", Guard::LockedState, "the variant and the line are read with lock in the unit; both masks must be those shown"},
    {"picture/products/VariantStore.cpp", "update %1 set maskcode= :m whe", Guard::LockedState, "the line (and the variant it is made exclusive to) is read with lock in the unit; the masks must be those shown"},
    {"picture/reports/ReportTemplateStore.cpp", "delete from tupianb where bian", Guard::LockedState, "the stored templates are read with lock in the unit and must be those the folder last downloaded or uploaded (or already the ones uploaded)"},
    {"picture/reports/ReportTemplateStore.cpp", "insert into tupianb(bianh,tupi", Guard::LockedState, "the stored templates are read with lock in the unit and must be those the folder last downloaded or uploaded (or already the ones uploaded)"},
    {"picture/settings/SettingsStore.cpp", "insert into fuzuxinxi(name,text) values(:hh1,", Guard::KeyRefused, "added only where the unit found no row of the setting (or no such text in the list); a text found is refused or compared"},
    {"picture/products/CostStore.cpp", "update bombiao set zong= :v where id= :id and coalesce(zong,0)= :was", Guard::Loaded, "the recalculation of all products writes only while the stored net cost is the one it read; one stored elsewhere meanwhile is left and counted"},
    {"picture/products/CostStore.cpp", "update bomyanse set jingchengben= :v where id= :id and maskcode= :m and coalesce", Guard::Loaded, "the recalculation of all products writes only while the stored net cost is the one it read; one stored elsewhere meanwhile is left and counted"},
    {"picture/settings/SettingsStore.cpp", "delete from fuzuxinxi where name= :", Guard::Loaded, "the text shown is in the WHERE"},
    {"picture/settings/SettingsStore.cpp", "delete from fuzuxinxi where name=:k", Guard::Loaded, "the entry shown (an empty text) is in the WHERE; none deleted is said to be deleted elsewhere"},
    {"picture/settings/SettingsStore.cpp", "update fuzuxinxi set text= :e", Guard::Loaded, "the text shown is in the WHERE"},
    {"picture/settings/SettingsStore.cpp", "delete from fuzuxinxi where name=:n", Guard::LockedState, "the list's rows are read with lock in the unit and must be those shown, or already the new ones"},
    {"picture/settings/SettingsStore.cpp", "insert into fuzuxinxi(name,text) values(:n,:j", Guard::LockedState, "the list's rows are read with lock in the unit and must be those shown, or already the new ones"},
    {"picture/settings/SettingsStore.cpp", "update fuzuxinxi set text=:hk1 where name=:hk2 and", Guard::Loaded, "the text shown is in the WHERE"},
    {"picture/suppliers/MoneyLog.cpp", "insert into cwrzbiao(rqsj,czlx", Guard::AppendOnly, "the money log"},
    {"picture/suppliers/ShortageStore.cpp", "delete from qlbiao where id= :", Guard::Loaded, "each listed row by its key with its values shown in the WHERE; changed or gone elsewhere: named, nothing deleted"},
    {"picture/suppliers/SupplierStore.cpp", "delete from gysbiao where gysb", Guard::Loaded, "the supplier's values listed are in the WHERE; changed or gone elsewhere: named, nothing deleted"},
    {"picture/suppliers/SupplierStore.cpp", "insert into gyslhdzb(gysbh,gys", Guard::KeyRefused, "the supplier read with lock and the number looked up in the unit; one added elsewhere is refused by name"},
    {"picture/suppliers/SupplierStore.cpp", "delete from gyslhdzb where gys", Guard::Loaded, "the part number's row as shown is the WHERE"},
    {"picture/suppliers/SupplierStore.cpp", "update gyslhdzb set wfbh= :hh1", Guard::LockedState, "the number's rows are read with lock and must be bound as shown"},
    {"picture/templates/TemplateStore.cpp", "insert into mubanmingxi(id,cpb", Guard::KeyRefused, "a new template's lines under its own new id; a line added to a shown template is refused by name when its code was stored meanwhile"},
    {"picture/templates/TemplateStore.cpp", "insert into muban(id,mbmc,yamu", Guard::AppendOnly, "a new template of its own new id from the generator; nothing of another's is written over"},
    {"picture/templates/TemplateStore.cpp", "update mubanmingxi set sl=:kh2", Guard::Loaded, "the values shown are in the WHERE"},
    {"picture/templates/TemplateStore.cpp", "delete from mubanmingxi where id=:id", Guard::LockedState, "the template read with lock in the deleting unit, its stored lines required to be those shown"},
    {"picture/templates/TemplateStore.cpp", "delete from muban where id=:id", Guard::LockedState, "the template read with lock in the deleting unit, its stored lines required to be those shown"},
    {"picture/templates/TemplateStore.cpp", "delete from mubanmingxi where id=:id and", Guard::Loaded, "the quantity shown is in the WHERE; changed or gone elsewhere: named, nothing deleted"},
    {"shared/OfficeSetup.cpp", "insert into fuzuxinxi(name,tex", Guard::NewOffice, "an office being made, or completed by the server setup: only a row found missing in the unit is added, nothing stored is written over"},
    {"shared/OfficeSetup.cpp", "insert into yonghuming(", Guard::NewOffice, "an office being made, or completed by the server setup: only a row found missing in the unit is added, nothing stored is written over"},
    {"shared/OfficeSetup.cpp", "insert into musertable(userid,", Guard::NewOffice, "an office being made, or completed by the server setup: only a row found missing in the unit is added, nothing stored is written over"},
    {"shared/PartsStock.cpp", "update gysbiao set xyed= coale", Guard::LockedState, "the counter raised in place, the new value returned"},
    {"shared/PartsStock.cpp", "update ljckb set shul= :kh1,da", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "insert into ljckb(pjbh,pjpm,kc", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "insert into ckrkb(rkdh,rkcpbh,", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "update gysbiao set wfk= coales", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong5=beiy", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong5=0 wh", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong6=0 wh", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "insert into ckckb(ckdh,ckcpbh,", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "delete from ljckb where id= :k", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong5 = ma", Guard::LockedState, "the withheld quantities moved in place from what is stored"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong6 = 0", Guard::LockedState, "the record's withheld quantity read with lock in the clearing unit must be the one the row showed"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong5 = 0", Guard::LockedState, "the record's withheld quantity read with lock in the clearing unit must be the one the row showed"},
    {"shared/PartsStock.cpp", "update ljckb set beiyong6=beiy", Guard::LockedState, "the stock record read for update with lock first"},
    {"shared/PartsStock.cpp", "update ljckb set ztai='出库',ckb", Guard::LockedState, "the WHERE holds the state expected"},
    {"shared/PartsStock.cpp", "update gysbiao set wfk= wfk -", Guard::LockedState, "lowered in place, only after the record's delete mark moved from the state expected"},
    {"shared/PartsStock.cpp", "delete from ljckb where id= :p", Guard::LockedState, "each listed record read with lock in the deleting unit and compared with the values the list showed"},
    {"shared/PartsStock.cpp", "delete from ljckb where pjbh=:", Guard::LockedState, "by key, after every record of the code read with lock in the unit: each in stock as the user was shown it when asked (listed, or read then), none received since"},
    {"shared/PartsStock.cpp", "update ljckb set mpshul=0 wher", Guard::LockedState, "the WHERE holds the state it mends"},
    {"shared/SlipCounter.cpp", "update slipcounter set lastno", Guard::LockedState, "the counter raised in place, the new value returned"},
    {"shared/SlipCounter.cpp", "insert into slipcounter (slipk", Guard::KeyRefused, "a counter made first by another copy is refused and raised"},
    {"shared/labels/LabelStore.cpp", "update bombiao set beiyong12=", Guard::LockedState, "the stored label price is read with lock in the unit and must be the one the form read; a price left as read is not written"},
    {"shared/labels/LabelStore.cpp", "delete from codeprint_tmp wher", Guard::OwnTable, "the rows of the print job's own key"},
    {"shared/labels/LabelStore.cpp", "insert into codeprint_tmp(cpbh", Guard::OwnTable, "the rows of the print job's own key"},
    {"picture/materials/MaterialStore.cpp", "insertsql(qstringliteral(\"ljxinxib\")", Guard::KeyRefused, "a code taken (before or by another workstation) is refused by the engine's key, the refusal naming the part; nothing written"},
    {"picture/materials/MaterialStore.cpp", "updatesql(qstringliteral(\"ljxinxib\"), changed,", Guard::Loaded, "only the fields changed, with the values shown in the WHERE"},
    {"picture/products/BomLineStore.cpp", "insertsql(table,", Guard::AppendOnly, "copied lines of their own keys"},
    {"picture/products/BomLineStore.cpp", "insertsql(partlines,", Guard::LockedState, "a new line of its own key, added in a unit that read its product's lock with lock first; a product gone or locked takes none"},
    {"picture/products/BomLineStore.cpp", "insertsql(processlines,", Guard::LockedState, "a new line of its own key, added in a unit that read its product's lock with lock first; a product gone or locked takes none"},
    {"picture/products/BomLineStore.cpp", "updatesql(table, values, linecondition)", Guard::LockedState, "every line write reads the line with lock in its unit first and compares the values shown (the edited cell, the process line replaced, the strategy and price); a strategy's price is worked out from that line"},
    {"picture/products/ProductStore.cpp", "insertsql(qstringliteral(\"bombiao\")", Guard::KeyRefused, "a code taken (before or by another workstation) is refused by the engine's unique code, the refusal naming the product; nothing written"},
    {"picture/products/ProductStore.cpp", "updatesql(qstringliteral(\"bombiao\")", Guard::Loaded, "the product's values shown are in the WHERE"},
    {"picture/suppliers/SupplierStore.cpp", "updatesql(qstringliteral(\"gysbiao\")", Guard::Loaded, "only the fields changed, with the values shown in the WHERE"},
    {"picture/suppliers/SupplierStore.cpp", "insertsql(qstringliteral(\"gysbiao\")", Guard::KeyRefused, "a code taken (before or by another workstation) is refused by the engine's key, the refusal naming the supplier; nothing written"},
};
// clang-format on

// Where the statement builders live: their texts are templates, the calls are the statements.
const QString BuilderHome = QStringLiteral("shared/RecordColumns.h");

// A write found in the source. Two statements of one file with the same text find the same row,
// and both count as using it.
struct Statement {
    QString file;
    // Counted from 1 and used only to place the failure message.
    int line = 0;
    // The text that row fragments are searched in: a joined literal, or for a builder call the
    // rest of the call's source line.
    QString text; // lower case, blanks collapsed
};

// simplified() trims the ends and turns each run of whitespace, newlines included, into one space,
// and then all is lower-cased, so "UPDATE  t\n SET" and "update t set" compare equal. Statements
// and fragments both pass through it, which lets a fragment typed in any case match.
QString collapsed(const QString& text) {
    return text.simplified().toLower();
}

// The string literals of a C++ source with their lines, adjacent ones joined, comments skipped;
// the code between them with every literal and comment blanked goes to code.
struct Literal {
    // The line of the first literal of a joined run, since later pieces add text but not lines.
    int line;
    // Escapes are kept as written, so \" in the source stays a backslash and a quote here, while a
    // raw string gives its body unchanged.
    QString text;
};
// Walks the source once, character by character, counting lines. Comments are blanked and passed
// over. Character literals are stepped over so that a quote character inside them does not open a
// string. Plain and raw string literals are collected through add. code ends up the same length as
// source, so any offset found in one is valid in the other.
std::vector<Literal> literalsOf(const QString& source, QString* code) {
    std::vector<Literal> found;
    *code = source;
    const qsizetype size = source.size();
    int line = 1;
    // Starts at -1 so that the first literal is never joined. After that it is the index just past
    // the last literal added.
    qsizetype lastEnd = -1; // where the last literal ended, for joining
    // Spaces out [from, to), clamped to the source's size, but leaves newlines, so lines counted
    // in code stay right.
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < size; ++i)
            if ((*code)[i] != QLatin1Char('\n'))
                (*code)[i] = QLatin1Char(' ');
    };
    const auto add = [&](int at, qsizetype start, qsizetype end, const QString& text) {
        // Joins this literal to the last one when only whitespace separates them in the source, as
        // the compiler concatenates adjacent literals: "insert into t" followed on the next line
        // by "(a) values(1)" becomes one text at the first line. A comma, a macro or a comment
        // between them starts a new literal, because the check reads the original source, not the
        // blanked copy.
        const bool adjacent =
            lastEnd >= 0 && !found.empty() && source.mid(lastEnd, start - lastEnd).trimmed().isEmpty();
        if (adjacent)
            found.back().text += text;
        else
            found.push_back({at, text});
        // lastEnd moves to the end of every piece, joined or not, so a third adjacent literal
        // joins the same run.
        lastEnd = end;
        blank(start, end);
    };
    // Letters, digits and underscore. They tell an R that ends a longer name from a raw-string
    // prefix and, with the digit test, a digit separator from a character literal.
    const auto isIdentifier = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < size;) {
        const QChar c = source[i];
        // Newlines are counted here and wherever a block comment or raw string is skipped whole. A
        // plain literal cannot hold a raw newline, so it adds none.
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (source.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            blank(i, end < 0 ? size : end);
            i = end < 0 ? size : end;
        } else if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            line += int(source.mid(i, stop - i).count(QLatin1Char('\n')));
            blank(i, stop);
            i = stop;
        } else if (c == QLatin1Char('\'') &&
                   !(i > 0 && isIdentifier(source[i - 1]) && source[i - 1].isDigit())) {
            qsizetype j = i + 1;
            while (j < size && source[j] != QLatin1Char('\''))
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            // i moves past the closing quote, and for an unclosed literal this is beyond the end,
            // which stops the loop.
            i = j + 1;
        } else if (c == QLatin1Char('"') ||
                   (c == QLatin1Char('R') && source.mid(i, 2) == QLatin1String("R\"") &&
                    !(i > 0 && isIdentifier(source[i - 1])))) {
            if (c == QLatin1Char('R')) {
                // The delimiter is whatever lies between R" and the opening parenthesis, possibly
                // nothing, and the literal closes at the first ) followed by that delimiter and a
                // quote. Example: R"x(a)"b)x" has delimiter x and body a)"b, and end lands just
                // past the final )x".
                const qsizetype open = source.indexOf(QLatin1Char('('), i);
                const QString delimiter = source.mid(i + 2, open - i - 2);
                const qsizetype close = source.indexOf(QLatin1Char(')') + delimiter + QLatin1Char('"'), open);
                const qsizetype end = close + delimiter.size() + 2;
                // The body goes in verbatim without escape handling. It is recorded at its
                // starting line, and only then is the line moved on by the newlines it spans.
                // continue skips the plain-literal code below.
                add(line, i, end, source.mid(open + 1, close - open - 1));
                line += int(source.mid(i, end - i).count(QLatin1Char('\n')));
                i = end;
                continue;
            }
            // Copies up to the next double quote that is not escaped. A backslash takes the
            // following character with it, so \" does not end the literal and both characters stay
            // in text.
            QString text;
            qsizetype j = i + 1;
            while (j < size && source[j] != QLatin1Char('"')) {
                if (source[j] == QLatin1Char('\\')) {
                    text += source.mid(j, 2);
                    j += 2;
                } else {
                    text += source[j++];
                }
            }
            // j stops on the closing quote, so j + 1 is just past it. That becomes lastEnd for
            // joining and the end of the blanked span, and blank clamps it when the literal never
            // closed.
            add(line, i, j + 1, text);
            i = j + 1;
        } else {
            // Anything else, code included, is left unchanged in code.
            ++i;
        }
    }
    return found;
}

// Every statement that writes in the folders of the source tree.
std::vector<Statement> writingStatements() {
    // Whole-word write keywords, matched in any case anywhere in a literal. The table name in an
    // update may hold word characters, $, double quotes and % placeholders, so "update %1 set x"
    // and "UPDATE \"T\" SET" both count. Any literal holding these words is taken for a statement,
    // whatever else it says.
    static const QRegularExpression writes(
        QStringLiteral(
            R"(\b(insert\s+into|insert\s+or\s+replace\s+into|replace\s+into|update\s+[\w$"%]+\s+set|)"
            R"(delete\s+from|merge\s+into|execute\s+procedure|execute\s+block)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // Matched in the blanked code, so that these names inside comments or strings are not counted
    // as calls.
    static const QRegularExpression builder(QStringLiteral(R"(\b(insertSql|updateSql)\s*\()"));
    // OMRANE_SOURCE_DIR must expand to a string literal, since the first test also pastes it after
    // another literal in its message.
    const QDir root(QStringLiteral(OMRANE_SOURCE_DIR));
    std::vector<Statement> statements;
    // Only these three folders are searched, recursively, for .cpp and .h files, so sources
    // elsewhere under the root take no part in the census.
    for (const char* folder : {"ordermgr", "picture", "shared"}) {
        QStringList files;
        QDirIterator it(root.filePath(QString::fromLatin1(folder)), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The iterator's order depends on the file system, so the paths are sorted to report
        // statements in the same order on every run.
        files.sort();
        for (const QString& path : files) {
            // Relative paths with forward slashes, so they compare directly with Row::file and
            // BuilderHome.
            const QString file = root.relativeFilePath(path);
            QFile source(path);
            // A file that cannot be opened is reported, but the loop goes on: readAll then gives
            // nothing, so the file adds no statements.
            EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
            const QString text = QString::fromUtf8(source.readAll());
            QString code;
            // A literal counts only when a write keyword matches its joined text, and the
            // builders' own file contributes none of its literals.
            for (const Literal& literal : literalsOf(text, &code))
                if (file != BuilderHome && writes.match(literal.text).hasMatch())
                    statements.push_back({file, literal.line, collapsed(literal.text)});
            // The builders' own file also has no calls counted, since its definitions and uses of
            // insertSql and updateSql would otherwise appear as statements.
            if (file == BuilderHome)
                continue;
            for (auto match = builder.globalMatch(code); match.hasNext();) {
                // The position found in code is used in text as it is, which works because
                // blanking keeps every offset. The line number is the count of newlines before it
                // plus one.
                const qsizetype at = match.next().capturedStart();
                // The statement runs from the call's name to the end of that source line, so
                // arguments on later lines are not part of it, and a row's fragment for a call
                // must come from that first line.
                const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
                statements.push_back({file, int(text.left(at).count(QLatin1Char('\n'))) + 1,
                                      collapsed(text.mid(at, end < 0 ? -1 : end - at))});
            }
        }
    }
    return statements;
}

// The row of a statement: the longest fragment of its file the statement holds.
const Row* rowOf(const Statement& statement) {
    // Of every row of the statement's file whose collapsed fragment the statement contains, the
    // longest wins. On equal length the one listed first stays, because the comparison is strict.
    // Example: "delete from orderdtltable where id = :id and cpid = :cpid" holds both the fragment
    // ending ":id" and the longer one ending ":cpid", and takes the ChangeCount row of the latter.
    const Row* best = nullptr;
    for (const Row& row : Census)
        if (statement.file == QLatin1String(row.file) && statement.text.contains(collapsed(row.fragment)) &&
            (!best || collapsed(row.fragment).size() > collapsed(best->fragment).size()))
            best = &row;
    // nullptr when no row of the file fits, which the first test reports with a suggested row.
    return best;
}

// A fragment of the statement that no other statement of its file holds, for a new row.
QString newFragment(const Statement& statement, const std::vector<Statement>& all) {
    // Proposes the shortest prefix of the statement, starting at 30 characters and growing by 5,
    // that no other statement of the same file contains. The statement itself is among all, so one
    // holder means it alone. For example, "insert into officekey(keyname," is exactly 30
    // characters. If the prefix is still shared when it reaches the whole text, as with two
    // identical statements, the whole text is returned, and the loop always ends there.
    for (qsizetype length = 30;; length += 5) {
        const QString fragment = statement.text.left(length);
        int holders = 0;
        for (const Statement& other : all)
            if (other.file == statement.file && other.text.contains(fragment))
                ++holders;
        if (holders <= 1 || length >= statement.text.size())
            return fragment;
    }
}

// Turns text into a C++ string literal for the suggested row: a"b\c becomes "a\"b\\c". Backslashes
// are doubled before quotes are escaped, because in the other order the backslash added before
// each quote would be doubled as well.
QString quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Every statement must find a row, and every row must be found by at least one statement. Many
// statements may share a row, since only whether a row was used is checked.
TEST(WriteCensusTest, EveryWritingStatementHasItsRow) {
    const std::vector<Statement> statements = writingStatements();
    // Too few statements is taken as the tree not having been found, and stopping here keeps that
    // case from being reported as every row going unused.
    ASSERT_GT(statements.size(), 100u) << "the source tree was not found at " OMRANE_SOURCE_DIR;
    // Keyed by each row's address in Census, which stays fixed for the program's run. Only whether
    // a key is present is read below, never the count.
    std::map<const Row*, int> used;
    for (const Statement& statement : statements) {
        const Row* row = rowOf(statement);
        if (!row) {
            // The message gives the file and line, a row ready to paste with a fragment from
            // newFragment and the guard left to choose, and the first 200 characters of the
            // collapsed statement.
            ADD_FAILURE()
                << (statement.file + QLatin1Char(':') + QString::number(statement.line)).toStdString()
                << " writes without a row in the census. Add to Census in tests/shared/WriteCensusTest.cpp"
                << ", with the guard that keeps it from writing over another workstation's change:\n"
                << "    {" << quoted(statement.file).toStdString() << ", "
                << quoted(newFragment(statement, statements)).toStdString()
                << ", Guard::<Loaded|LockedState|ChangeCount|AppendOnly|KeyRefused|OwnTable>, "
                   "\"<how>\"},\n"
                << "  statement: " << statement.text.left(200).toStdString();
            // An unmatched statement is skipped, so no row gets credit for it.
            continue;
        }
        ++used[row];
    }
    // Rows are compared by address, so a later row with the same file and fragment as an earlier
    // one is never chosen by rowOf and fails here.
    for (const Row& row : Census)
        EXPECT_TRUE(used.count(&row))
            << "the census row {\"" << row.file << "\", \"" << row.fragment
            << "\"} names no statement any more: remove it, or give it the fragment of the statement "
               "that took its place";
}

// A row names its guard and says how it holds.
TEST(WriteCensusTest, EveryRowNamesItsGuard) {
    // std::map orders the guards by their enum value, so the tally prints in declaration order and
    // leaves out kinds that no row uses.
    std::map<Guard, int> counts;
    for (const Row& row : Census) {
        ++counts[row.guard];
        // A reason of only spaces fails like an empty one, and the failure names the row by its
        // file and fragment.
        EXPECT_FALSE(QString::fromUtf8(row.why).trimmed().isEmpty())
            << row.file << " \"" << row.fragment << "\": say how it is guarded";
    }
    // The tally goes to standard output and checks nothing, so the test passes whatever the
    // counts.
    for (const auto& [guard, count] : counts)
        std::printf("%-30s %d\n", guardName(guard), count);
}

} // namespace

#pragma once

#include "../report/ReportOffice.h"

// A test office with the work-order template 工艺单.htm and its key maps. Each line row of the
// template shows the line's code, description and quantity, the parts block "[~...~]" its part
// and the quantity the key 用量 works out, the process block its process.
struct WorkOrderOffice : ReportOffice {
    WorkOrderOffice() {
        writeText("打印模板/中文/工艺单.htm",
                  "<h1>{单号}/{客户}</h1><table>^<tr class=line><td>{编号}</td><td>{明细产品描述}</td>"
                  "<td>{明细产品数量}</td><td>[~{配件}:{用量};~]</td><td>[~{工序}{标};~]</td></tr>^</table>");
        writeText("打印模板/list.txt", "单号=ODID\r\n客户=CSTID\r\n编号=CPID\r\n明细产品描述=CPMS\r\n"
                                       "明细产品数量=CPMC\r\n配件=PJBH\r\n用量=运算=明细产品数量*配件数量\r\n"
                                       "工序=GXM\r\n");
        writeText("打印模板/listbom.txt", "配件=PJBH\r\n用量=运算=明细产品数量*配件数量\r\n工序=GYMC\r\n");
    }

    QString templatePath() const { return path("打印模板/中文/工艺单.htm"); }

    void order(const QString& id, const QString& customer = "C1") {
        exec("insert into ordertable (odid, cstid) values (:id, :c)", {{"id", id}, {"c", customer}});
    }
    void line(const QString& order, const QString& code, double quantity, const QString& unit,
              const QString& description = {}) {
        exec("insert into orderdtltable (id, cpid, cpmc, cpdw, cpms) values (:id, :code, :q, :unit, :d)",
             {{"id", order},
              {"code", code},
              {"q", quantity},
              {"unit", unit},
              {"d", description.isEmpty() ? QVariant() : QVariant(description)}});
    }
    // A parts plan row (quantity 1) and a process plan row of the line.
    void plans(const QString& order, const QString& code) {
        const QString key = order + ':' + code;
        exec("insert into ddsspj (ddcph, pjbh, sl, shl) values (:k, 'PART-1', 1, 0)", {{"k", key}});
        exec("insert into ddcpgxtable (ddcph, gxm) values (:k, 'PLATING')", {{"k", key}});
    }
};

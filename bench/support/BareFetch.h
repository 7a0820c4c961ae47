#pragma once

// The limit of a list: one select over the client API alone, each row fetched into the
// descriptor's buffers and each column touched, in a transaction of its own as a list opens.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ibase.h>
#include <vector>

#include "Attachment.h"

namespace barefetch {

// The number of rows fetched; -1 when the statement failed.
inline long rows(db::Attachment& attachment, const char* sql) {
    auto* db = static_cast<isc_db_handle*>(attachment.handle());
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                  isc_tpb_nowait};
    if (isc_start_transaction(status, &tr, 1, db, short(sizeof tpb), tpb))
        return -1;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status, db, &stmt);
    auto* out = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(1)));
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    long rows = -1;
    if (isc_dsql_prepare(status, &tr, &stmt, 0, sql, 3, out) == 0) {
        const short columns = out->sqld;
        if (columns > out->sqln) {
            free(out);
            out = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(columns)));
            out->version = SQLDA_VERSION1;
            out->sqln = columns;
            isc_dsql_describe(status, &stmt, 3, out);
        }
        std::vector<std::vector<char>> buffers(static_cast<size_t>(columns));
        std::vector<short> ind(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            // A varchar's buffer holds its length in front.
            buffers[size_t(i)].resize(size_t(out->sqlvar[i].sqllen) + 2);
            out->sqlvar[i].sqldata = buffers[size_t(i)].data();
            out->sqlvar[i].sqlind = &ind[size_t(i)];
            out->sqlvar[i].sqltype |= 1;
        }
        if (isc_dsql_execute(status, &tr, &stmt, 3, nullptr) == 0) {
            rows = 0;
            long sum = 0;
            while (isc_dsql_fetch(status, &stmt, 3, out) == 0) {
                ++rows;
                for (int i = 0; i < columns; ++i)
                    sum += buffers[size_t(i)][0];
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    free(out);
    isc_commit_transaction(status, &tr);
    return rows;
}

} // namespace barefetch

#!/usr/bin/env bash
# bench/run-all's table and exit code, over stand-in benchmark programs that print fixed figures:
# a met target, a missed one, a rate, and a subject that came out as no time at all.
set -u
run_all=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bench"

stand_in() { # program, then its result lines
    local program=$1
    shift
    {
        echo '#!/usr/bin/env bash'
        for line in "$@"; do printf 'printf %q\n' "$line"; done
    } >"$work/bench/$program"
    chmod +x "$work/bench/$program"
}

failures=0
expect() { # name, expected, actual
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}
line_of() { grep "^$1 " <<<"$table" | awk '{ print $NF }'; }

stand_in bench_db 'bench-result\tbench_db fetch\t100.0\t95.0\n'
stand_in bench_filetransfer 'bench-result\tbench_filetransfer rate\t100.0\t95.0\n'
stand_in bench_orderlogin 'bench-result\tbench_orderlogin login\t-6.3\t8.9\n'
stand_in bench_startup 'bench-result\tbench_startup window\t240.0\t150.0\n'

table=$("$run_all" "$work" bench_db bench_filetransfer)
expect "all met: exit code" 0 $?
expect "fetch within its target" yes "$(line_of 'bench_db fetch')"
expect "rate at 0.95 of the limit's" yes "$(line_of 'bench_filetransfer rate')"

table=$("$run_all" "$work" bench_db bench_startup)
expect "one missed: exit code" 1 $?
expect "window over its target" NO "$(line_of 'bench_startup window')"

table=$("$run_all" "$work" bench_db bench_orderlogin)
expect "a time below nothing: exit code" 1 $?
expect "a time below nothing is no figure" "figure)" "$(line_of 'bench_orderlogin login')"

table=$("$run_all" "$work" bench_db bench_costs 2>/dev/null)
expect "a program not built: exit code" 1 $?
expect "a program not built" "built)" "$(line_of 'bench_costs recalculate')"

[ $failures -eq 0 ] && echo "run-all: all cases passed"
exit $((failures > 0))

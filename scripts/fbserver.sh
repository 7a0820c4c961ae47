#!/usr/bin/env bash
# Starts or stops a private Firebird server on 127.0.0.1 for the tests of the host:path form.
#   scripts/fbserver.sh start <folder> <port> <sysdba password>
#   scripts/fbserver.sh stop <folder>
# The server gets a root of its own in <folder> (configuration, security database, lock files),
# so the system's Firebird configuration is never touched.
set -euo pipefail
FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
cmd=$1; dir=$2

stop() {
  if [ -f "$dir/server.pid" ]; then
    kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$(cat "$dir/server.pid")" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
}

case "$cmd" in
start)
  port=$3; password=$4
  stop
  rm -rf "$dir"; mkdir -p "$dir/lock" "$dir/intl"
  ln -s "$FBLIB/plugins" "$dir/plugins"
  ln -s "$FBLIB/firebird.msg" "$dir/firebird.msg"
  cp "$FBLIB/plugins.conf" "$dir/"
  # The character set module must be a real file inside the root, or GBK is not found.
  cp "$FBLIB/intl/libfbintl.so" "$dir/intl/"
  cp /etc/firebird/3.0/fbintl.conf "$dir/intl/"
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/"
  cat > "$dir/firebird.conf" <<CONF
ServerMode = Super
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $dir/security3.fdb
LockFileDir = $dir/lock
AuthServer = Srp
UserManager = Srp
CONF
  FIREBIRD="$dir" isql-fb -q -user SYSDBA "$dir/security3.fdb" <<SQL
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
SQL
  FIREBIRD="$dir" setsid /usr/sbin/firebird >"$dir/server.log" 2>&1 </dev/null &
  echo $! >"$dir/server.pid"
  for _ in $(seq 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then exit 0; fi
    sleep 0.1
  done
  echo "Firebird server did not start on 127.0.0.1:$port" >&2
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start <folder> <port> <password> | stop <folder>" >&2
  exit 2
  ;;
esac

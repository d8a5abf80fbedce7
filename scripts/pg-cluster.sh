#!/usr/bin/env bash
# A private PostgreSQL cluster for tests and benchmarks: made in a folder of
# its own, listening only on a Unix socket in that folder (no TCP port), run as
# an unprivileged user (the Debian package's `postgres` when started as root).
#
#   scripts/pg-cluster.sh start DIR   make (first time) and start; prints the connection string
#   scripts/pg-cluster.sh stop DIR    stop it (fast shutdown); the folder stays
#   scripts/pg-cluster.sh remove DIR  stop it and remove the folder
#
# The administrator `postgres` connects over the socket without a password;
# every other user needs its password (scram-sha-256). The socket's path must
# stay short (Unix sockets take about 100 bytes): use a folder such as /tmp/qvpg-NAME.
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|remove DIR" >&2
  exit 2
fi

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/postgres" ] && [ -x "$d/initdb" ]; then bindir="$d"; break; fi
done
if [ -z "$bindir" ]; then
  echo "pg-cluster: no PostgreSQL server installed (apt-get install postgresql)" >&2
  exit 3
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

data="$dir/data"
case "$cmd" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    data="$dir/data"
    if [ ${#dir} -gt 90 ]; then
      echo "pg-cluster: $dir is too long a path for the server's socket" >&2
      exit 2
    fi
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    if [ ! -f "$data/PG_VERSION" ]; then
      as_owner "$bindir/initdb" -D "$data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=reject >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
      }
      cat >"$data/pg_hba.conf" <<HBA
local all postgres trust
local all all scram-sha-256
HBA
      # A test server: no TCP, the socket in the folder, no waiting on the
      # disk (a crashed test server is made again, never recovered).
      cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 128MB
password_encryption = scram-sha-256
log_min_messages = warning
CONF
    fi
    if ! as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null || {
        cat "$dir/server.log" >&2
        exit 1
      }
    fi
    echo "host=$dir dbname=postgres user=postgres"
    ;;
  stop)
    [ -f "$data/PG_VERSION" ] || exit 0
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  remove)
    if [ -f "$data/PG_VERSION" ]; then as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop|remove DIR" >&2
    exit 2
    ;;
esac

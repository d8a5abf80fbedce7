#!/usr/bin/env bash
# A private PostgreSQL cluster for tests and benchmarks: made in a folder of
# its own, listening only on a Unix socket in that folder (no TCP port), run as
# an unprivileged user (the Debian package's `postgres` when started as root).
#
#   scripts/pg-cluster.sh start DIR   make (first time) and start; prints the connection string
#   scripts/pg-cluster.sh stop DIR    stop it (fast shutdown); the folder stays
#   scripts/pg-cluster.sh remove DIR  stop it and remove the folder
#   scripts/pg-cluster.sh attach DIR  start it for the calling run (CTest's fixture);
#                                     prints the connection string
#   scripts/pg-cluster.sh detach DIR  the calling run is done: the last run to
#                                     leave stops and removes the cluster
#
# A run is the process that called the script (CTest runs the fixture's setup
# and cleanup tests itself): two CTest runs of one build folder share its
# cluster, and the first to end does not pull it from under the other; a run
# that died without its cleanup no longer counts. With QV_NO_SERVER=1, attach
# and detach do nothing (the server tests skip). Every command holds the lock
# DIR.lock, so that two runs starting at once make the cluster once.
#
# The administrator `postgres` connects over the socket without a password;
# every other user needs its password (scram-sha-256). The socket's path must
# stay short (Unix sockets take about 100 bytes): use a folder such as /tmp/qvpg-NAME.
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
usage() {
  echo "usage: $0 start|stop|remove|attach|detach DIR" >&2
  exit 2
}
[ -n "$cmd" ] && [ -n "$dir" ] || usage
case "$cmd" in
  start | stop | remove) ;;
  attach | detach)
    if [ "${QV_NO_SERVER:-}" = 1 ]; then
      echo "server tests skipped: QV_NO_SERVER=1"
      exit 0
    fi
    ;;
  *) usage ;;
esac

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/postgres" ] && [ -x "$d/initdb" ]; then bindir="$d"; break; fi
done
if [ -z "$bindir" ]; then
  echo "pg-cluster: no PostgreSQL server installed (apt-get install postgresql, or source scripts/setup.sh; qv_install_packages)" >&2
  exit 3
fi

# Runs a server program as the cluster's owner, without the lock (fd 9): the
# server would hold it for as long as it runs.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@" 9>&-; else "$@" 9>&-; fi
}

dir="$(realpath -m -- "$dir")"
data="$dir/data"
runs="$dir/runs"
if [ ${#dir} -gt 90 ]; then
  echo "pg-cluster: $dir is too long a path for the server's socket" >&2
  exit 2
fi
mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
if ! flock -w 300 9; then
  echo "pg-cluster: another run has held $dir.lock for five minutes" >&2
  exit 1
fi

# The start time of a process (field 22 of its stat, after the name, which may
# hold spaces), or nothing when it is gone: with the id, it names one run.
started_at() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
  # shellcheck disable=SC2086
  set -- ${stat##*) }
  echo "${20}"
}

# Forgets the runs that ended without detaching; prints how many remain.
live_runs() {
  local n=0 f id
  for f in "$runs"/*; do
    [ -e "$f" ] || continue
    id="${f##*/}"
    if [ "$(started_at "${id%%-*}")" = "${id#*-}" ]; then n=$((n + 1)); else rm -f "$f"; fi
  done
  echo "$n"
}

running() { [ -f "$data/PG_VERSION" ] && as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; }

start_cluster() {
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  if [ ! -f "$data/PG_VERSION" ]; then
    rm -rf "$data"
    as_owner "$bindir/initdb" -D "$data" -U postgres -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=reject >"$dir/initdb.log" 2>&1 || {
      cat "$dir/initdb.log" >&2
      return 1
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
  if ! running; then
    as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null || {
      cat "$dir/server.log" >&2
      return 1
    }
  fi
}

# Stops the server: `fast` keeps the folder sound for the next start;
# `immediate` skips the shutdown checkpoint, for a folder about to go.
stop_cluster() {
  if [ -f "$data/PG_VERSION" ]; then as_owner "$bindir/pg_ctl" -D "$data" -m "${1:-fast}" -w stop >/dev/null 2>&1 || true; fi
}

conninfo() { echo "host=$dir dbname=postgres user=postgres"; }

case "$cmd" in
  start)
    start_cluster || exit 1
    conninfo
    ;;
  stop)
    stop_cluster
    ;;
  remove)
    stop_cluster immediate
    rm -rf "$dir"
    ;;
  attach)
    if ! start_cluster; then
      # A cluster no other run uses and that does not start (a crash left it
      # broken, a half-made folder) is made again.
      [ "$(live_runs)" -eq 0 ] || exit 1
      echo "pg-cluster: making $dir again" >&2
      stop_cluster immediate
      rm -rf "$dir"
      start_cluster || exit 1
    fi
    mkdir -p "$runs"
    touch "$runs/$PPID-$(started_at "$PPID")"
    conninfo
    ;;
  detach)
    rm -f "$runs/$PPID-$(started_at "$PPID")"
    if [ "$(live_runs)" -eq 0 ]; then
      stop_cluster immediate
      rm -rf "$dir"
    else
      echo "pg-cluster: $dir stays for the runs still using it"
    fi
    ;;
esac

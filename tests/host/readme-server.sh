#!/usr/bin/env bash
# README's "A database on a server", run as written against the tests' private
# cluster: every sh block of that section, in order, in one shell, with
# SERVER the cluster's socket folder (libpq takes it as the host of a URI,
# percent-encoded) and build/bin the build's programs. Then what a plant's
# administrator looks at: the build's and the station's words, a second
# clerk's login at another station, a station not registered, a second --init.
#
#   readme-server.sh README.md BINDIR      (QV_PG_SERVER names the cluster)
set -euo pipefail
readme=$1
bindir=$2
if [ "${QV_NO_SERVER:-}" = 1 ]; then
  echo "skipped: QV_NO_SERVER=1"
  exit 77
fi
: "${QV_PG_SERVER:?no QV_PG_SERVER: the private cluster was not started}"
socket=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<<"$QV_PG_SERVER")
[ -S "$socket/.s.PGSQL.5432" ] || ls "$socket"/.s.PGSQL.* >/dev/null

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The names the section makes are the whole cluster's: none may stay.
forget() {
  dropdb -h "$socket" -U postgres --if-exists --force erp
  psql -h "$socket" -U postgres -qAt -v ON_ERROR_STOP=1 \
    -c 'DROP ROLE IF EXISTS "OPERADOR"' -c 'DROP ROLE IF EXISTS "CONFERENTE2"' -c 'DROP ROLE IF EXISTS qvadmin' >/dev/null
}
work=$(mktemp -d)
trap 'forget; rm -rf "$work"' EXIT
forget

mkdir -p "$work/build" "$work/home" "$work/station"
ln -s "$bindir" "$work/build/bin"
awk '/^## A database on a server/ { on = 1; next }
     /^## / { on = 0 }
     on && /^```sh$/ { block = 1; next }
     block && /^```$/ { block = 0; next }
     block' "$readme" >"$work/readme.sh"
[ -s "$work/readme.sh" ] || fail "README.md has no sh block in \"A database on a server\""

# A clean environment: the station's settings are the README's, nothing else
# (but the sanitizers' options of a sanitizer build's run); what the programs
# leave in the temporary folder goes with the work folder.
run() {
  env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen PGHOST="$socket" PGUSER=postgres \
    SERVER="$(sed 's|/|%2F|g' <<<"$socket")" ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$@"
}
cd "$work"
run bash -euo pipefail readme.sh >out.txt 2>&1 || {
  cat out.txt
  fail "a command of the README's server section failed"
}
cat out.txt
for says in "built the ERP schema in postgresql://" "made the operator OPERADOR" "registered the station ESTACAO01 in" \
  "registered the station ESTACAO02 in" "registered the station ESTACAO03 in" "handshake done on postgresql://" \
  "station ESTACAO01: peripheral settings of company 1 found" \
  "the setting database/role_password enables the role KESTO_USER"; do
  grep -qF "$says" out.txt || fail "the section's commands did not say \"$says\""
done

# The second clerk at the second station, the settings file but for the clerk.
run env ClientName=ESTACAO02 QUORVANE_HOST_USER=conferente2 QUORVANE_HOST_PASSWORD=conferente2-secret \
  build/bin/quorvane-host --smoke >clerk.txt 2>&1 || { cat clerk.txt; fail "the second clerk's station failed its smoke run"; }
grep -qF "as CONFERENTE2" clerk.txt || { cat clerk.txt; fail "the second clerk did not log in"; }
grep -qF "station ESTACAO02: peripheral settings of company 1 found" clerk.txt || { cat clerk.txt; fail "ESTACAO02 has no settings"; }
# A station nobody registered is told so, and what to do.
run env ClientName=ESTACAO04 build/bin/quorvane-host --smoke >other.txt 2>&1 || { cat other.txt; fail "ESTACAO04's smoke run failed"; }
grep -qF "quorvane-sql --station ESTACAO04" other.txt || { cat other.txt; fail "ESTACAO04 is not told to register"; }
# A second build changes nothing and says so, with its own status.
status=0
run env QUORVANE_SQL_PASSWORD=admin-secret build/bin/quorvane-sql --init --user qvadmin \
  "postgresql://$(sed 's|/|%2F|g' <<<"$socket")/erp" </dev/null >again.txt 2>&1 || status=$?
[ "$status" = 4 ] || { cat again.txt; fail "a second --init exited $status, not 4"; }
grep -qF "already holds the ERP schema: nothing was changed" again.txt || { cat again.txt; fail "a second --init did not say so"; }
echo "README server section: every command ran"

# Sourced by the script tests. expect NAME STATUS TEXT COMMAND...: the
# command's exit must be STATUS and its output hold TEXT; `failures` counts
# the cases that did not.
failures=0
expect() {
  local name=$1 status=$2 text=$3
  shift 3
  local out got
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit $got (expected $status, output holding '$text'):"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

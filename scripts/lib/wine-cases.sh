# Sourced by the wine test stages. run_wine_cases SECONDS PROGRAM [ARGS...]
# runs one of the project's test programs under wine, bounded. It passes only
# when the program exits with 0 after printing its summary line ("N passed,
# 0 failed"): a program that ends before it ran not all its cases, whatever
# its exit code says.
run_wine_cases() {
  local bound=$1
  shift
  local out rc
  out=$(mktemp)
  timeout "$bound" wine "$@" | tee "$out"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ] && ! tr -d '\r' <"$out" | grep -Eq '(^|: )[0-9]+ passed, 0 failed$'; then
    echo "$(basename "$1") ended without its summary line" >&2
    rc=1
  fi
  rm -f "$out"
  return "$rc"
}

#!/usr/bin/env bash
# The mutation run of the plan search: applies each mutant of
# core/plan_search/mutants.txt (a small change of a bound, a comparison, a
# margin, a tie rule or a direction, anchored to a snippet of the source) to a
# scratch copy of the core, builds the core's tests with extended totals and
# with double totals (-mlong-double-64, as the long-double-64 preset builds
# them), runs core_tests and plan_search_differential_tests, and prints which
# tests kill each mutant. A test run that fails, crashes or passes its time
# limit kills the mutant. A mutant that no test kills must be argued
# equivalent in doc/plan-search.md ("Mutants that change nothing"); one whose
# snippet no longer matches the source (or matches where it should not) is
# STALE. A few that may change an answer only where no test can reach are
# argued there too (UNREACHABLE). Exits 1 where a mutant survives unargued,
# is stale or does not build.
#
# Not part of scripts/test.sh. Two mutants at a time, each built on three
# cores, in build/mutate (one build folder per precision and slot, so that a
# mutant rebuilds only what it changes): some 30 minutes for the whole list.
#
# Usage: scripts/mutate.sh [--only REGEX] [--jobs 1|2] [--timeout SECONDS] [--check]
#   --only REGEX   only the mutants whose names match (grep -E)
#   --jobs N       mutants at a time (default 2)
#   --timeout S    seconds each test program may take (default: five times
#                  its time without a mutant, plus 20)
#   --check        only apply every mutant to the text and report the stale
#                  ones: no build (for re-anchoring the list after a change)
set -euo pipefail
cd "$(dirname "$0")/.."

list=core/plan_search/mutants.txt
doc=doc/plan-search.md
scratch=build/mutate
only='' jobs=2 timeout='' check=false
while [ $# -gt 0 ]; do
  case $1 in
    --only) only=${2:?--only needs a pattern}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --timeout) timeout=${2:?--timeout needs seconds}; shift 2 ;;
    --check) check=true; shift ;;
    *) echo "mutate: unknown option '$1' (see the usage in $0)" >&2; exit 2 ;;
  esac
done
case $jobs in 1 | 2) ;; *) echo "mutate: --jobs is 1 or 2" >&2; exit 2 ;; esac

say() { echo "mutate: $*"; }
die() { echo "mutate: $*" >&2; exit 1; }

# The list: mutants of one block each,
#   file PATH            (the file of the mutants that follow)
#   mutant NAME
#     what TEXT          (what the change means)
#     find SNIPPET       (the exact text, one line)
#     occurrence N       (where the snippet occurs more than once: the Nth)
#     replace TEXT       (empty: the snippet is deleted)
#     equivalent TEXT    (why no test can kill it: it changes no answer; the
#                        doc names the mutant and argues it)
#     unreachable TEXT   (it may change an answer, but only where no task the
#                        tests can build goes; the doc names and argues it)
# with further find/replace pairs where a mutant changes more than one place.
names=() files=() whats=() equivalents=() unreachables=()
edit_of=() edit_file=() edit_find=() edit_occurrence=() edit_replace=()
parse_list() {
  local line key value file='' n=-1 number=0
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    line=${line#"${line%%[![:space:]]*}"}
    case $line in '' | '#'*) continue ;; esac
    key=${line%% *}
    value=
    [ "$key" = "$line" ] || value=${line#* }
    case $key in
      file) file=$value ;;
      mutant)
        [ -n "$file" ] || die "$list:$number: a mutant before any file line"
        n=$((n + 1))
        names[n]=$value files[n]=$file whats[n]='' equivalents[n]='' unreachables[n]='' ;;
      what | equivalent | unreachable | find | occurrence | replace)
        [ "$n" -ge 0 ] || die "$list:$number: '$key' outside a mutant" ;;&
      what) whats[n]=$value ;;
      equivalent) equivalents[n]=$value ;;
      unreachable) unreachables[n]=$value ;;
      find)
        edit_of+=("$n") edit_file+=("$file") edit_find+=("$value") edit_occurrence+=(0)
        edit_replace+=("") ;;
      occurrence | replace)
        if [ ${#edit_of[@]} -eq 0 ] || [ "${edit_of[-1]}" != "$n" ]; then
          die "$list:$number: '$key' before the mutant's find"
        fi
        if [ "$key" = occurrence ]; then edit_occurrence[-1]=$value; else edit_replace[-1]=$value; fi ;;
      *) die "$list:$number: unknown key '$key'" ;;
    esac
  done <"$list"
  [ "$n" -ge 0 ] || die "$list holds no mutant"
}

# apply_edit ROOT E: applies edit E to its file under ROOT. Fails, saying why
# on standard output, where the snippet does not occur exactly as the edit
# expects (once, or at least N times where it names occurrence N).
apply_edit() {
  local root=$1 e=$2 path result
  path=$root/${edit_file[e]}
  [ -f "$path" ] || { echo "no file ${edit_file[e]}"; return 1; }
  result=$(MUTATE_FIND=${edit_find[e]} MUTATE_REPLACE=${edit_replace[e]} \
    MUTATE_OCCURRENCE=${edit_occurrence[e]} MUTATE_PATH=$path LC_ALL=C awk '
    BEGIN { find = ENVIRON["MUTATE_FIND"]; with = ENVIRON["MUTATE_REPLACE"]
            want = ENVIRON["MUTATE_OCCURRENCE"] + 0; path = ENVIRON["MUTATE_PATH"] }
    { text = text $0 "\n" }
    END {
      count = 0; rest = text; done = 0; at = 0
      while (find != "" && (i = index(rest, find)) > 0) {
        count++
        if (count == want || (want == 0 && count == 1)) at = done + i
        done += i + length(find) - 1
        rest = substr(rest, i + length(find))
      }
      if (count == 0) { print "no match"; exit 1 }
      if (want == 0 && count > 1) { print count " matches, no occurrence given"; exit 1 }
      if (want > count) { print "occurrence " want " of " count; exit 1 }
      printf "%s", substr(text, 1, at - 1) with substr(text, at + length(find)) > path
      close(path)
      print "ok"
    }' "$path") || { echo "$result"; return 1; }
}

# apply_mutant ROOT M: every edit of mutant M; says why where one fails.
apply_mutant() {
  local root=$1 m=$2 e reason
  for e in "${!edit_of[@]}"; do
    [ "${edit_of[e]}" = "$m" ] || continue
    reason=$(apply_edit "$root" "$e") || { echo "${edit_file[e]}: '${edit_find[e]}': $reason"; return 1; }
  done
}

# restore_mutant ROOT M: the files mutant M changed, back from the tree.
restore_mutant() {
  local root=$1 m=$2 e
  for e in "${!edit_of[@]}"; do
    [ "${edit_of[e]}" = "$m" ] && cp "${edit_file[e]}" "$root/${edit_file[e]}"
  done
  return 0
}

parse_list
selected=()
for m in "${!names[@]}"; do
  if [ -z "$only" ] || grep -Eq -- "$only" <<<"${names[m]}"; then selected+=("$m"); fi
done
[ ${#selected[@]} -gt 0 ] || die "no mutant matches '$only'"
for m in "${!names[@]}"; do
  for other in "${!names[@]}"; do
    [ "$other" -lt "$m" ] && [ "${names[other]}" = "${names[m]}" ] && die "two mutants named ${names[m]}"
  done
  [ -n "${whats[m]}" ] || die "mutant ${names[m]} says not what it changes"
  [ -z "${equivalents[m]}" ] || [ -z "${unreachables[m]}" ] ||
    die "mutant ${names[m]} is noted both equivalent and unreachable"
done

# shellcheck source=lib/source_files.sh
. scripts/lib/source_files.sh
mapfile -t sources < <(source_files 'CMakeLists.txt' 'cmake/*' 'core/*')
[ ${#sources[@]} -gt 0 ] || die "found no sources of the core"

# sync DIR: DIR/src made the tree's copy, touching only the files that
# differ (a fresh copy where the set of files changed).
sync() {
  local dir=$1 f
  if [ ! -f "$dir/files" ] || ! printf '%s\n' "${sources[@]}" | cmp -s - "$dir/files"; then
    rm -rf "$dir/src"
  fi
  mkdir -p "$dir/src"
  for f in "${sources[@]}"; do
    if ! cmp -s "$f" "$dir/src/$f"; then
      mkdir -p "$dir/src/$(dirname "$f")"
      cp "$f" "$dir/src/$f"
    fi
  done
  printf '%s\n' "${sources[@]}" >"$dir/files"
}

if $check; then
  dir=$scratch/check
  sync "$dir"
  stale=0
  for m in "${selected[@]}"; do
    if reason=$(apply_mutant "$dir/src" "$m"); then
      say "${names[m]}: applies"
    else
      say "${names[m]}: STALE ($reason)"
      stale=$((stale + 1))
    fi
    restore_mutant "$dir/src" "$m"
  done
  say "${#selected[@]} mutants, $stale stale"
  [ "$stale" -eq 0 ]
  exit
fi

scripts/setup.sh program build

precisions=(extended double)
tests=(core_tests plan_search_differential_tests)
# configure DIR: both precisions' build folders of one slot.
configure() {
  local dir=$1 precision flags
  for precision in "${precisions[@]}"; do
    [ -f "$dir/$precision/build.ninja" ] && continue
    flags=()
    if [ "$precision" = double ]; then
      flags=(-DCMAKE_CXX_FLAGS=-mlong-double-64 -DTRANSPORT_GTEST_SOURCE_DIR=/usr/src/googletest)
    fi
    cmake -S "$dir/src" -B "$dir/$precision" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTRANSPORT_BUILD_UI=OFF -DTRANSPORT_WERROR=OFF "${flags[@]}" >"$dir/configure.log" 2>&1 ||
      die "configuring $dir/$precision failed: see $dir/configure.log"
  done
}

# build DIR: both precisions' test programs; fails where one does not build.
build() {
  local dir=$1 precision
  for precision in "${precisions[@]}"; do
    cmake --build "$dir/$precision" -j3 --target "${tests[@]}" >"$dir/build.log" 2>&1 || return 1
  done
}

# run_tests DIR LOG: runs both test programs of each precision (the two of a
# precision side by side), each within its limit, and prints, for each
# precision, a line of the tests that failed: "Suite.Test ...",
# "program:timeout", "program:crash(status)" or nothing.
declare -A limits=()
run_tests() {
  local dir=$1 log=$2 precision t rc failed line
  for precision in "${precisions[@]}"; do
    for t in "${tests[@]}"; do
      (
        set +e
        start=$(date +%s%N)
        timeout --kill-after=10 "${limits[$precision.$t]:-600}" "$dir/$precision/core/$t" \
          >"$log.$precision.$t" 2>&1
        echo $? >"$log.$precision.$t.rc"
        echo $((($(date +%s%N) - start) / 1000000)) >"$log.$precision.$t.ms"
      ) 2>/dev/null &
    done
    wait
    line=''
    for t in "${tests[@]}"; do
      rc=$(cat "$log.$precision.$t.rc")
      [ "$rc" -eq 0 ] && continue
      failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_]*\.[A-Za-z0-9_/]*\).*/\1/p' "$log.$precision.$t" |
        sort -u | tr '\n' ' ')
      if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        failed+="$t:timeout "
      elif [ -z "$failed" ]; then
        failed="$t:crash($rc) "
      fi
      line+=$failed
    done
    echo "${line% }"
  done
}

mkdir -p "$scratch/logs" "$scratch/results"
rm -f "$scratch"/results/*
say "baseline: building and testing the tree without a mutant (${jobs} slot(s))"
for slot in $(seq 1 "$jobs"); do
  dir=$scratch/slot$slot
  sync "$dir"
  configure "$dir"
  build "$dir" || die "the tree does not build: see $dir/build.log"
  mapfile -t baseline < <(run_tests "$dir" "$scratch/logs/baseline")
  for b in "${baseline[@]}"; do
    [ -z "$b" ] || die "the tests fail without a mutant ($b): see $scratch/logs/baseline.*"
  done
done
# Each program's limit: five times its time without a mutant, and 20 s.
report=''
for precision in "${precisions[@]}"; do
  for t in "${tests[@]}"; do
    ms=$(cat "$scratch/logs/baseline.$precision.$t.ms")
    limits[$precision.$t]=${timeout:-$((5 * ms / 1000 + 20))}
    report+=" $t ($precision) $((ms / 1000)).$((ms % 1000 / 100)) s, limit ${limits[$precision.$t]} s;"
  done
done
say "without a mutant:${report%;}"

# run_slot SLOT: the selected mutants of this slot, one after the other;
# each result in results/M: verdict, then the killers with extended and with
# double totals, tab-separated.
run_slot() {
  local slot=$1 dir=$scratch/slot$1 i m reason log result ext dbl start
  for i in "${!selected[@]}"; do
    [ $((i % jobs + 1)) -eq "$slot" ] || continue
    m=${selected[i]}
    log=$scratch/logs/${names[m]}
    start=$(date +%s)
    if ! reason=$(apply_mutant "$dir/src" "$m"); then
      result=$(printf 'STALE\t%s\t' "$reason")
    elif ! build "$dir"; then
      cp "$dir/build.log" "$log.build"
      result=$(printf 'NO BUILD\tsee %s\t' "$log.build")
    else
      { read -r ext; read -r dbl; } < <(run_tests "$dir" "$log")
      if [ -n "$ext$dbl" ]; then
        result=$(printf 'KILLED\t%s\t%s' "${ext:--}" "${dbl:--}")
      elif [ -n "${equivalents[m]}" ]; then
        result=$(printf 'EQUIVALENT\t-\t-')
      elif [ -n "${unreachables[m]}" ]; then
        result=$(printf 'UNREACHABLE\t-\t-')
      else
        result=$(printf 'SURVIVED\t-\t-')
      fi
    fi
    restore_mutant "$dir/src" "$m"
    printf '%s\n' "$result" >"$scratch/results/$m"
    say "${names[m]}: ${result%%$'\t'*} ($(($(date +%s) - start)) s)"
  done
}

start=$(date +%s)
for slot in $(seq 1 "$jobs"); do run_slot "$slot" & done
wait
total=$(($(date +%s) - start))

# The table, in the list's order, and the tab-separated results beside it.
tsv=$scratch/results.tsv
printf 'mutant\tfile\twhat\tverdict\textended\tdouble\n' >"$tsv"
echo
echo "| mutant | what it changes | extended totals | double totals | verdict |"
echo "|---|---|---|---|---|"
bad=0
declare -A tally=()
# cell KILLERS: at most two of them named.
cell() {
  local -a words
  read -r -a words <<<"$1"
  case ${#words[@]} in
    0) echo "-" ;;
    1) echo "${words[0]}" ;;
    2) echo "${words[0]}, ${words[1]}" ;;
    *) echo "${words[0]}, ${words[1]} +$((${#words[@]} - 2))" ;;
  esac
}
for m in "${selected[@]}"; do
  IFS=$'\t' read -r verdict ext dbl <"$scratch/results/$m" || true
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "${names[m]}" "${files[m]}" "${whats[m]}" "$verdict" "$ext" "$dbl" >>"$tsv"
  tally[$verdict]=$((${tally[$verdict]:-0} + 1))
  case $verdict in
    KILLED)
      echo "| ${names[m]} | ${whats[m]} | $(cell "$ext") | $(cell "$dbl") | killed |"
      [ -z "${equivalents[m]}${unreachables[m]}" ] ||
        say "warning: ${names[m]} has a note that no test kills it, but tests do" >&2 ;;
    EQUIVALENT | UNREACHABLE)
      note=${equivalents[m]:-${unreachables[m]}}
      echo "| ${names[m]} | ${whats[m]} | - | - | ${verdict,,}: $note |"
      grep -qF -- "${names[m]}" "$doc" || {
        say "${names[m]}: the note is not argued in $doc" >&2; bad=$((bad + 1)); } ;;
    *)
      echo "| ${names[m]} | ${whats[m]} | - | - | **$verdict**${ext:+: $ext} |"
      bad=$((bad + 1)) ;;
  esac
done
echo
summary=
for verdict in KILLED EQUIVALENT UNREACHABLE SURVIVED STALE "NO BUILD"; do
  summary+=" ${tally[$verdict]:-0} ${verdict,,},"
done
say "${#selected[@]} mutants in ${total} s:${summary%,} (details: $tsv, logs: $scratch/logs)"
[ "$bad" -eq 0 ]

#!/usr/bin/env bash
# Damages the game's files one at a time and checks the program survives.
#
# Not run by CI: it takes minutes and wants a sanitizer build.
#
#   cmake -B build-asan -G Ninja -DPEAKRIDER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
#   ninja -C build-asan
#   tests/robustness/damage_assets.sh [BUILD_DIR]        (default build-asan)
#
# For every scene in SCENES it first runs the program on pristine assets
# under strace to learn which asset files that scene really opens. Then, for
# each kind of file (KINDS) it picks up to PER_KIND of those files from each
# family of that kind (see family(): stage maps, coin formations and
# interface layouts are sampled apart) and runs
# the scene once per damage in MODES, each time on a fresh copy of the assets
# with just that one file damaged:
#   delete   the file is gone
#   empty    truncated to 0 bytes
#   half     truncated to half its size
#   garbage  same size, random bytes
#   header   the first 64 bytes kept, the rest random (gets past magic numbers)
#   dir      a folder of that name instead of the file
# Then it damages the profile in the data dir (garbage, empty, half of a real
# one) and checks the damaged file is kept byte for byte beside the new one.
#
# Each run is judged:
#   CRASH      killed by a signal
#   SANITIZER  an AddressSanitizer / LeakSanitizer / UBSan report
#   HANG       still running after TIMEOUT seconds
#   EXIT       an exit code other than 0 or 1
#   VALUE      "nan", "inf" or "(null)" in what the program printed
#   QUIET      no message names the damaged file (which the pristine run
#              opened); harmless when the damage did not matter, e.g. half
#              an MP3, or when an earlier error stopped the scene first
#   REPORTED   a message names the damaged file
#   RAN        the run's own stage map or boss arena was damaged and the
#              program still exited 0 (it must stop with status 1)
#   LOST       the damaged profile is gone instead of kept aside
# CRASH, SANITIZER, HANG, EXIT, VALUE, RAN and LOST are faults. Logs of every
# run that is not REPORTED are kept under OUT.
#
# Settings (environment): SCENES, KINDS, MODES, PER_KIND (3; 0 = all),
# FRAMES (400), TIMEOUT (180), JOBS (3), OUT (/tmp/peakrider-damage),
# SEED (1), EXTRA_ARGS (added to every run), HEADLESS (1; 0 runs the damaged
# runs in a window on SDL's dummy drivers, so sounds really decode, at the
# real 60 Hz pace).
set -uo pipefail

BUILD_DIR="${1:-build-asan}"
PROGRAM="${PROGRAM:-$BUILD_DIR/app/peakrider}"
ASSETS="${ASSETS:-$BUILD_DIR/assets}"
SCENES="${SCENES:-game:1:1:autoplay game:2:1:autoplay:2 game:3:1:autoplay:3 game:4:1:autoplay:4 game:1:0:autoplay:1 game:1:1 title menu stagemap splash demo}"
KINDS="${KINDS:-png plist fnt tmx tsx json atlas mp3 ttf}"
MODES="${MODES:-delete empty half garbage header dir}"
PER_KIND="${PER_KIND:-3}"
FRAMES="${FRAMES:-400}"
TIMEOUT="${TIMEOUT:-180}"
JOBS="${JOBS:-3}"
OUT="${OUT:-/tmp/peakrider-damage}"
SEED="${SEED:-1}"
EXTRA_ARGS="${EXTRA_ARGS:-}"
HEADLESS="${HEADLESS:-1}"
# The menus ask for the date: a closed port here, never a real server.
export PEAKRIDER_DATE_URL="${PEAKRIDER_DATE_URL:-http://127.0.0.1:9/}"

die() { echo "damage_assets: $*" >&2; exit 2; }
[ -x "$PROGRAM" ] || die "no program at $PROGRAM (build first)"
[ -d "$ASSETS" ] || die "no assets at $ASSETS"
command -v strace >/dev/null || die "strace is needed to learn which files a scene opens"
command -v python3 >/dev/null || die "python3 is needed to write random bytes"

PROGRAM="$(realpath "$PROGRAM")"
ASSETS="$(realpath "$ASSETS")"
rm -rf "$OUT"
mkdir -p "$OUT/logs" "$OUT/work"
RESULTS="$OUT/results.txt"
: >"$RESULTS"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
MODE_ARG=""
[ "$HEADLESS" = 1 ] && MODE_ARG="--headless"
export PROGRAM ASSETS FRAMES TIMEOUT OUT SEED EXTRA_ARGS RESULTS MODE_ARG

# "game:2:1:autoplay:3" (scene:stage:map:autoplay:hero) -> program arguments.
scene_args() {
    local IFS=':'
    # shellcheck disable=SC2206
    local p=($1)
    local args="--scene ${p[0]}"
    [ -n "${p[1]:-}" ] && args+=" --stage ${p[1]}"
    [ -n "${p[2]:-}" ] && args+=" --map ${p[2]}"
    [ "${p[3]:-}" = autoplay ] && args+=" --autoplay"
    [ -n "${p[4]:-}" ] && args+=" --hero ${p[4]}"
    echo "$args"
}
export -f scene_args

# Writes `n` seeded random bytes to stdout.
random_bytes() {
    python3 -c 'import random,sys
r = random.Random(sys.argv[1])
sys.stdout.buffer.write(bytes(r.getrandbits(8) for _ in range(int(sys.argv[2]))))' "$1" "$2"
}
export -f random_bytes

# damage FILE MODE SEEDTEXT: FILE is a hard link into the pristine tree, so
# it is replaced, never written through.
damage() {
    local f="$1" mode="$2" seed="$3" size
    size=$(stat -c %s "$f")
    case "$mode" in
        delete) rm -f "$f" ;;
        empty) rm -f "$f"; : >"$f" ;;
        half) head -c $((size / 2)) "$f" >"$f.new" && mv -f "$f.new" "$f" ;;
        garbage) random_bytes "$seed" "$size" >"$f.new" && mv -f "$f.new" "$f" ;;
        header)
            { head -c 64 "$f"; random_bytes "$seed" $((size > 64 ? size - 64 : 0)); } >"$f.new" && mv -f "$f.new" "$f" ;;
        dir) rm -f "$f"; mkdir "$f" ;;
        *) echo "unknown damage $mode" >&2; return 1 ;;
    esac
}
export -f damage

# family FILE -> the group FILE is sampled in: the maps are split into
# stage maps and boss arenas (Map/mapN/), coin formations (Map/*.tmx) and
# interface layouts (UI/); any other file is grouped by its kind.
family() {
    case "$1" in
        Map/map[0-9]*/*.tmx) echo stage-map ;;
        Map/*/*.tmx | Map/*.tmx) echo formation ;;
        UI/*.tmx) echo layout ;;
        *) echo "${1##*.}" ;;
    esac
}
export -f family

# is_run_map SCENE FILE: FILE is the stage map or boss arena of SCENE's run
# (game:S:M...), which the run cannot be played without.
is_run_map() {
    local IFS=':'
    # shellcheck disable=SC2206
    local p=($1)
    [ "${p[0]}" = game ] || return 1
    local s="${p[1]:-1}" m="${p[2]:-1}"
    [ "$2" = "Map/map$s/map$m.tmx" ] || [ "$2" = "Map/map$s/mapboss.tmx" ]
}
export -f is_run_map

# judge RC LOG STDOUT FILE -> one word.
judge() {
    local rc="$1" log="$2" out="$3" rel="$4"
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then echo HANG; return; fi
    if grep -aqE 'AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer' "$log"; then
        echo SANITIZER; return
    fi
    if [ "$rc" -ge 128 ]; then echo CRASH; return; fi
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 1 ]; then echo EXIT; return; fi
    if grep -aqiE '(^|[^a-z])(nan|-?inf)([^a-z]|$)|\(null\)' "$out"; then echo VALUE; return; fi
    if [ -n "$rel" ]; then
        local base="${rel##*/}"
        if grep -aqF -- "$rel" "$log" || grep -aqF -- "$base" "$log"; then echo REPORTED; return; fi
        echo QUIET; return
    fi
    echo OK
}
export -f judge

# One damaged run: "SCENE FILE MODE".
one_run() {
    local scene="$1" rel="$2" mode="$3"
    local tag
    tag="$(echo "$scene-$rel-$mode" | tr '/: ' '___')"
    local work="$OUT/work/$tag"
    rm -rf "$work"
    mkdir -p "$work/data"
    cp -al "$ASSETS" "$work/assets"
    damage "$work/assets/$rel" "$mode" "$SEED-$rel-$mode" || { echo "$scene $mode $rel ERROR" >>"$RESULTS"; return; }
    local args
    args="$(scene_args "$scene")"
    local log="$work/stderr" out="$work/stdout"
    # No strace here: the leak checker does not work under ptrace.
    # shellcheck disable=SC2086
    timeout -k 10 "$TIMEOUT" "$PROGRAM" --assets "$work/assets" --data-dir "$work/data" $MODE_ARG \
        --frames "$FRAMES" --seed 7 $args $EXTRA_ARGS >"$out" 2>"$log"
    local rc=$?
    local verdict
    verdict="$(judge "$rc" "$log" "$out" "$rel")"
    # Every damage here leaves a map that cannot be read: the run must stop.
    if is_run_map "$scene" "$rel" && [ "$rc" -eq 0 ] && { [ "$verdict" = REPORTED ] || [ "$verdict" = QUIET ]; }; then
        verdict=RAN
    fi
    # The first message naming the file, to read what the player is told.
    local said
    said="$(grep -a -m1 -F -- "${rel##*/}" "$log" | cut -c1-200)"
    echo "$scene $mode $rel $verdict rc=$rc :: $said" >>"$RESULTS"
    case "$verdict" in
        REPORTED) ;;
        *) { echo "== $scene $mode $rel: $verdict rc=$rc"; cat "$log"; echo "-- stdout"; cat "$out"; } \
            >"$OUT/logs/$tag.log" ;;
    esac
    rm -rf "$work"
}
export -f one_run

# 1. Pristine runs: which asset files does each scene open?
echo "== pristine runs"
: >"$OUT/jobs.txt"
for scene in $SCENES; do
    tag="$(echo "$scene" | tr ':' '_')"
    work="$OUT/work/pristine-$tag"
    mkdir -p "$work/data"
    # Leaks are looked for in the damaged runs; the leak checker cannot run under strace.
    # shellcheck disable=SC2046
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" timeout -k 10 "$TIMEOUT" strace -f -qq -e trace=openat,open -e signal=none -o "$work/trace" \
        "$PROGRAM" --assets "$ASSETS" --data-dir "$work/data" --headless --frames "$FRAMES" --seed 7 \
        $(scene_args "$scene") $EXTRA_ARGS >"$work/stdout" 2>"$work/stderr"
    rc=$?
    verdict="$(judge "$rc" "$work/stderr" "$work/stdout" "")"
    echo "$scene pristine - $verdict rc=$rc" >>"$RESULTS"
    [ "$verdict" = OK ] || cp "$work/stderr" "$OUT/logs/pristine-$tag.log"
    # Asset files opened successfully, relative to the asset root.
    grep -oE "\"$ASSETS/[^\"]+\"[^=]*= [0-9]+" "$work/trace" | sed -E "s|^\"$ASSETS/||; s|\".*||" |
        sort -u >"$OUT/opened-$tag.txt"
    for kind in $KINDS; do
        all="$(grep -E "\.$kind\$" "$OUT/opened-$tag.txt")"
        [ -n "$all" ] || continue
        # Each family of the kind gets its own picks, so that many files of
        # one family (the coin formations) cannot crowd out another (the
        # stage maps, the interface layouts).
        for fam in $(echo "$all" | while read -r f; do family "$f"; done | sort -u); do
            files="$(echo "$all" | while read -r f; do [ "$(family "$f")" = "$fam" ] && echo "$f"; done)"
            n=$(echo "$files" | wc -l)
            if [ "$PER_KIND" -gt 0 ] && [ "$n" -gt "$PER_KIND" ]; then
                # Spread the picks over the list instead of taking the first few.
                files="$(echo "$files" | awk -v n="$n" -v k="$PER_KIND" 'BEGIN{s=n/k} {if (NR-1 >= int(c*s)) {print; c++}}' | head -n "$PER_KIND")"
            fi
            for f in $files; do
                for mode in $MODES; do echo "$scene $f $mode" >>"$OUT/jobs.txt"; done
            done
        done
    done
    rm -rf "$work"
done
echo "   $(wc -l <"$OUT/jobs.txt") damaged runs to do"

# 2. Damaged runs.
echo "== damaged runs ($JOBS at a time)"
xargs -P "$JOBS" -L 1 bash -c 'one_run "$0" "$1" "$2"' <"$OUT/jobs.txt"

# 3. A damaged profile: nothing already saved is lost.
echo "== damaged profiles"
profile_run() {
    local mode="$1"
    local work="$OUT/work/profile-$mode"
    rm -rf "$work"
    mkdir -p "$work/data"
    # A real profile first: one short run writes it.
    "$PROGRAM" --assets "$ASSETS" --data-dir "$work/data" --headless --frames 120 --scene game \
        --autoplay >/dev/null 2>"$work/first.stderr"
    local p="$work/data/profile.sqlite"
    [ -f "$p" ] || { echo "profile $mode - ERROR(no profile written) rc=-" >>"$RESULTS"; return; }
    rm -f "$p-wal" "$p-shm"
    damage "$p" "$mode" "$SEED-profile-$mode"
    local before=""
    [ -f "$p" ] && before="$(sha1sum <"$p")"
    [ -d "$p" ] && before=folder
    timeout -k 10 "$TIMEOUT" "$PROGRAM" --assets "$ASSETS" --data-dir "$work/data" --headless \
        --frames "$FRAMES" --scene game --autoplay >"$work/stdout" 2>"$work/stderr"
    local rc=$?
    local verdict
    verdict="$(judge "$rc" "$work/stderr" "$work/stdout" "profile.sqlite")"
    # No file, or an empty one (a valid empty store), leaves nothing to keep.
    if [ "$mode" = delete ] || [ "$mode" = empty ]; then
        [ "$verdict" = QUIET ] && verdict=OK
    elif [ -n "$before" ] && [ "$verdict" = REPORTED ]; then
        # The damaged bytes must survive somewhere in the data dir.
        local kept=no
        for f in "$work/data"/profile.sqlite*; do
            if [ "$before" = folder ]; then
                [ -d "$f" ] && kept=yes
            elif [ -f "$f" ] && [ "$(sha1sum <"$f")" = "$before" ]; then
                kept=yes
            fi
        done
        [ "$kept" = yes ] || verdict=LOST
    fi
    echo "profile $mode profile.sqlite $verdict rc=$rc" >>"$RESULTS"
    case "$verdict" in
        REPORTED | OK) ;;
        *) { echo "== profile $mode: $verdict rc=$rc"; cat "$work/stderr"; ls -l "$work/data"; } \
            >"$OUT/logs/profile-$mode.log" ;;
    esac
    rm -rf "$work"
}
for mode in $MODES; do profile_run "$mode"; done

# 4. Summary.
echo "== summary ($RESULTS)"
awk '{print $4}' "$RESULTS" | sort | uniq -c
echo "runs: $(wc -l <"$RESULTS")"
is_fault='$4 ~ /^(CRASH|SANITIZER|HANG|EXIT|VALUE|RAN|LOST|ERROR)/'
faults=$(awk "$is_fault" "$RESULTS" | wc -l)
if [ "$faults" -gt 0 ]; then
    echo "faults:"
    awk "$is_fault" "$RESULTS"
    echo "logs in $OUT/logs"
    exit 1
fi
echo "no faults"

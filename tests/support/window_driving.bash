# Shared by the tests that drive a real window with X input, the Linux
# program's and the Windows one's under Wine: waiting for output and
# windows, starting the program and waiting for its end. The caller sets
# work (a scratch directory) and defines fail MESSAGE.

# The last lines of each log named (files in $work), for a failure's report.
show_logs() {
    for log in "$@"; do
        echo "--- $log" >&2
        tail -n 40 "$work/$log" >&2 || true
    done
}

# Waits up to $1 seconds for the extended regular expression $2 in file $3.
wait_for_line() {
    local seconds=$1 pattern=$2 file=$3
    for _ in $(seq $((seconds * 10))); do
        grep -Eq -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Prints the id of the visible window titled $1 (a regular expression) once
# there is one, waiting up to $2 seconds. xdotool's own --sync is not used:
# Wine makes and drops short-lived windows while a program starts, and a
# window gone in the middle of xdotool's walk through the tree ends xdotool.
find_window() {
    local title=$1 seconds=$2 found
    for _ in $(seq $((seconds * 10))); do
        found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# What runs the program (wine, say); nothing for a native one.
gui_launcher=()
# The program's own arguments for start_gui; none unless a test sets them.
gui_arguments=()

# Starts the window ($1, with gui_arguments; then come the environment
# settings NAME=VALUE to add) and waits for its top-level window titled $2
# (a regular expression). Sets gui_pid and window.
start_gui() {
    local program=$1 title=$2
    shift 2
    env "$@" "${gui_launcher[@]}" "$program" "${gui_arguments[@]}" >"$work/gui.out" 2>"$work/gui.err" &
    gui_pid=$!
    window=$(find_window "$title" 60) || fail "no window titled \"$title\" appeared"
}

focus() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
}

# Waits up to $1 seconds for the program start_gui started to end, failing
# with $2 if it does not. Sets gui_status and clears gui_pid.
wait_for_gui_end() {
    local seconds=$1 message=$2
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$gui_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$gui_pid" 2>/dev/null && fail "$message"
    gui_status=0
    wait "$gui_pid" || gui_status=$?
    gui_pid=
}
